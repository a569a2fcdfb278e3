#include "ListDialog.h"

#include "DialogUnits.h"
#include "richtext/ParagraphExtras.h"
#include "richtext/TextControlModel.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace richtext::dialogs {

ListDialog::ListDialog(TextControlModel& model, QWidget* parent)
    : QDialog(parent)
    , m_model(model)
{
    setObjectName(QStringLiteral("ListDialog"));
    setWindowTitle(QStringLiteral("Elenchi puntati e numerati"));
    auto* layout = new QVBoxLayout(this);
    none = new QRadioButton(QStringLiteral("&Nessuno"), this);
    bullets = new QRadioButton(QStringLiteral("Elenco &puntato"), this);
    numbers = new QRadioButton(QStringLiteral("Elenco n&umerato"), this);
    for (QRadioButton* b : {none, bullets, numbers})
        layout->addWidget(b);
    const int kind = m_shown = listKind(model);
    (kind == ListBullet ? bullets : kind == ListNumbered ? numbers : none)->setChecked(true);
    layout->addWidget(okCancel(this));
}

void ListDialog::apply()
{
    // The same kind again would number the selection anew.
    const int kind = bullets->isChecked() ? ListBullet : numbers->isChecked() ? ListNumbered : ListNone;
    if (kind != m_shown)
        setListKind(m_model, kind);
}

} // namespace richtext::dialogs
