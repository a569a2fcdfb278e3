#include "TabsDialog.h"

#include "DialogUnits.h"
#include "richtext/TextControlModel.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QListWidget>
#include <QPushButton>

#include <algorithm>

namespace richtext::dialogs {

namespace {

constexpr int kMaxStops = 14;

QString typeName(int type)
{
    switch (type) {
    case 2: case 5: return QStringLiteral("Destra");
    case 3: return QStringLiteral("Centrato");
    case 4: return QStringLiteral("Decimale");
    default: return QStringLiteral("Sinistra");
    }
}

} // namespace

TabsDialog::TabsDialog(TextControlModel& model, QWidget* parent)
    : QDialog(parent)
    , m_model(model)
{
    setObjectName(QStringLiteral("TabsDialog"));
    setWindowTitle(QStringLiteral("Tabulazioni"));
    auto* form = new QFormLayout(this);
    list = new QListWidget(this);
    position = centimetres(this, 0.01, 60);
    type = new QComboBox(this);
    for (int t = 1; t <= 4; ++t)
        type->addItem(typeName(t), t);
    auto* set = new QPushButton(QStringLiteral("&Imposta"), this);
    auto* clear = new QPushButton(QStringLiteral("&Cancella"), this);
    auto* clearEvery = new QPushButton(QStringLiteral("Cancella &tutto"), this);
    form->addRow(QStringLiteral("&Posizione:"), position);
    form->addRow(QStringLiteral("&Allineamento:"), type);
    form->addRow(list);
    form->addRow(set);
    form->addRow(clear);
    form->addRow(clearEvery);
    form->addRow(okCancel(this));
    connect(set, &QPushButton::clicked, this, &TabsDialog::setStop);
    connect(clear, &QPushButton::clicked, this, &TabsDialog::clearStop);
    connect(clearEvery, &QPushButton::clicked, this, &TabsDialog::clearAll);
    connect(list, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row < 0 || row >= m_stops.size())
            return;
        setCm(position, m_stops.at(row).pos);
        type->setCurrentIndex(std::clamp(m_stops.at(row).type == 5 ? 1 : m_stops.at(row).type - 1, 0, 3));
    });

    const int keep = model.tabCurrent();
    for (int i = 1; i <= kMaxStops; ++i) {
        model.setTabCurrent(i);
        if (model.tabPos() <= 0)
            break;
        m_stops.append({model.tabPos(), model.tabType()});
    }
    model.setTabCurrent(keep);
    m_shown = m_stops;
    refill();
}

void TabsDialog::refill()
{
    list->clear();
    for (const Stop& s : m_stops)
        list->addItem(QStringLiteral("%1 cm  %2").arg(QLocale().toString(s.pos / kTwipsPerCm, 'f', 2), typeName(s.type)));
}

void TabsDialog::setStop()
{
    const Stop stop{cmToTwips(position), type->currentData().toInt()};
    auto same = std::find_if(m_stops.begin(), m_stops.end(), [&](const Stop& s) { return s.pos == stop.pos; });
    if (same != m_stops.end())
        *same = stop;
    else if (m_stops.size() < kMaxStops)
        m_stops.append(stop);
    std::sort(m_stops.begin(), m_stops.end(), [](const Stop& a, const Stop& b) { return a.pos < b.pos; });
    refill();
}

void TabsDialog::clearStop()
{
    const int pos = cmToTwips(position);
    m_stops.removeIf([&](const Stop& s) { return s.pos == pos; });
    refill();
}

void TabsDialog::clearAll()
{
    m_stops.clear();
    refill();
}

void TabsDialog::apply()
{
    if (m_stops == m_shown)
        return; // each paragraph keeps its own stops
    const int keep = m_model.tabCurrent();
    for (int i = kMaxStops; i >= 1; --i) {
        m_model.setTabCurrent(i);
        if (m_model.tabPos() > 0)
            m_model.setTabPos(0);
    }
    for (int i = 0; i < m_stops.size(); ++i) {
        m_model.setTabCurrent(i + 1);
        m_model.setTabPos(m_stops.at(i).pos);
        m_model.setTabType(m_stops.at(i).type);
    }
    m_model.setTabCurrent(keep);
}

} // namespace richtext::dialogs
