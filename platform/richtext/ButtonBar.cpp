/*
 * A row of font, size and formatting controls that acts on the model of one TTXTextControl. A
 * click writes the change into the model through the bound action, and applied() then refreshes
 * the control and gives it focus back. updateState runs on the control's caret and change signals
 * and copies the model's formatting into the widgets; m_updating is raised meanwhile so the
 * signals those widgets emit are not written back. Colours travel as integers with red in the low
 * byte.
 */
#include "ButtonBar.h"

#include "BarIcons.h"
#include "ParagraphExtras.h"
#include "TextControl.h"

#include <QColorDialog>
#include <QComboBox>
#include <QFontComboBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QToolButton>

namespace richtext {

namespace {

// 0x0000ff gives QColor(255, 0, 0); toBgr packs the same layout back.
QColor fromBgr(int bgr) { return QColor(bgr & 0xff, (bgr >> 8) & 0xff, (bgr >> 16) & 0xff); }
int toBgr(const QColor& c) { return c.red() | (c.green() << 8) | (c.blue() << 16); }

void addSeparator(QHBoxLayout* layout) { layout->addSpacing(8); }

// 0 becomes 1, 1 becomes 0, mixed (2) becomes 1.
int toggled(int value) { return value == 1 ? 0 : 1; }

} // namespace

TTXButtonBar::TTXButtonBar(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("TXButtonBar"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 2, 4, 2);
    layout->setSpacing(2);

    m_font = new QFontComboBox(this);
    m_font->setObjectName(QStringLiteral("fontName"));
    m_font->setToolTip(QStringLiteral("Tipo di carattere"));
    m_font->setMaximumWidth(200);
    layout->addWidget(m_font);
    m_size = new QComboBox(this);
    m_size->setObjectName(QStringLiteral("fontSize"));
    m_size->setToolTip(QStringLiteral("Dimensione del carattere"));
    m_size->setEditable(true);
    // Typed sizes are limited to the range 1 to 1638.
    m_size->setValidator(new QIntValidator(1, 1638, m_size));
    for (int size : {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72})
        m_size->addItem(QString::number(size));
    m_size->setMaximumWidth(70);
    layout->addWidget(m_size);
    addSeparator(layout);

    m_bold = addButton(QStringLiteral("bold"), QStringLiteral("Grassetto"), icons::letter(QStringLiteral("G"), true, false, false), true);
    m_italic = addButton(QStringLiteral("italic"), QStringLiteral("Corsivo"), icons::letter(QStringLiteral("C"), false, true, false), true);
    m_underline = addButton(QStringLiteral("underline"), QStringLiteral("Sottolineato"), icons::letter(QStringLiteral("S"), false, false, true), true);
    addSeparator(layout);
    const char* alignNames[] = {"alignLeft", "alignRight", "alignCenter", "alignJustify"};
    const char* alignTips[] = {"Allinea a sinistra", "Allinea a destra", "Centra", "Giustifica"};
    // Buttons are laid out left, centre, right, justify, but stored by code, so m_align[code]
    // matches the model's alignment code.
    for (int code : {0, 2, 1, 3})
        m_align[code] = addButton(QString::fromLatin1(alignNames[code]), QString::fromUtf8(alignTips[code]), icons::alignment(code), true);
    addSeparator(layout);
    m_bullets = addButton(QStringLiteral("bullets"), QStringLiteral("Elenco puntato"), icons::list(false), true);
    m_numbers = addButton(QStringLiteral("numbering"), QStringLiteral("Elenco numerato"), icons::list(true), true);
    QToolButton* less = addButton(QStringLiteral("indentLess"), QStringLiteral("Riduci rientro"), icons::indent(false), false);
    QToolButton* more = addButton(QStringLiteral("indentMore"), QStringLiteral("Aumenta rientro"), icons::indent(true), false);
    addSeparator(layout);
    QToolButton* fore = addButton(QStringLiteral("foreColor"), QStringLiteral("Colore testo"), icons::colour(Qt::red, false), false);
    QToolButton* back = addButton(QStringLiteral("backColor"), QStringLiteral("Colore sfondo"), icons::colour(Qt::yellow, true), false);
    layout->addStretch(1);

    // The control is looked up on every use, so the bar follows later calls to setTextControl.
    auto model = [this]() -> TextControlModel* { return m_control ? &m_control->model() : nullptr; };
    // bind runs only during construction; the connected lambda copies model and action, so nothing
    // captured by reference outlives the constructor.
    auto bind = [&](QToolButton* button, auto action) {
        connect(button, &QToolButton::clicked, this, [this, model, action] {
            // Nothing is changed while updateState is filling the widgets or when the control is
            // read-only.
            if (TextControlModel* m = model(); m && !m_updating && !m_control->readOnly()) {
                action(*m);
                applied();
            }
        });
    };
    // A mixed selection (2) turns the style on for all of it.
    bind(m_bold, [](TextControlModel& m) { m.setFontBold(toggled(m.fontBold())); });
    bind(m_italic, [](TextControlModel& m) { m.setFontItalic(toggled(m.fontItalic())); });
    bind(m_underline, [](TextControlModel& m) { m.setFontUnderline(toggled(m.fontUnderline())); });
    for (int code = 0; code < 4; ++code)
        bind(m_align[code], [code](TextControlModel& m) { m.setAlignment(code); });
    // Clicking the list kind already in use removes the list.
    bind(m_bullets, [](TextControlModel& m) { setListKind(m, listKind(m) == ListBullet ? ListNone : ListBullet); });
    bind(m_numbers, [](TextControlModel& m) { setListKind(m, listKind(m) == ListNumbered ? ListNone : ListNumbered); });
    bind(less, [](TextControlModel& m) { shiftIndent(m, -kListIndent); });
    bind(more, [](TextControlModel& m) { shiftIndent(m, kListIndent); });
    connect(fore, &QToolButton::clicked, this, [this] { chooseColor(false); });
    connect(back, &QToolButton::clicked, this, [this] { chooseColor(true); });
    // setCurrentFont in updateState emits this signal; m_updating keeps that from being written
    // back as a user choice.
    connect(m_font, &QFontComboBox::currentFontChanged, this, [this, model](const QFont& font) {
        if (TextControlModel* m = model(); m && !m_updating && !m_control->readOnly()) {
            m->setFontName(font.family());
            applied();
        }
    });
    // Text that is not a number gives 0 and is ignored.
    connect(m_size, &QComboBox::textActivated, this, [this, model](const QString& text) {
        const int size = text.toInt();
        if (TextControlModel* m = model(); m && size > 0 && !m_updating && !m_control->readOnly()) {
            m->setFontSize(size);
            applied();
        }
    });
    // With no control yet, this disables every child.
    updateState();
}

QToolButton* TTXButtonBar::addButton(const QString& name, const QString& tip, const QIcon& icon, bool checkable)
{
    auto* button = new QToolButton(this);
    button->setObjectName(name);
    button->setToolTip(tip);
    button->setIcon(icon);
    button->setCheckable(checkable);
    button->setAutoRaise(true);
    // The buttons take no focus, so clicking them leaves focus on the text control.
    button->setFocusPolicy(Qt::NoFocus);
    layout()->addWidget(button);
    return button;
}

void TTXButtonBar::setTextControl(TTXTextControl* control)
{
    // Drops the old control's connections, so its signals no longer update this bar.
    if (m_control)
        disconnect(m_control, nullptr, this, nullptr);
    m_control = control;
    if (control) {
        connect(control, &TTXTextControl::caretChanged, this, &TTXButtonBar::updateState);
        connect(control, &TTXTextControl::OnChange, this, &TTXButtonBar::updateState);
    }
    updateState();
}

void TTXButtonBar::applied()
{
    if (m_control) {
        m_control->refresh();
        m_control->setFocus(Qt::OtherFocusReason);
    }
}

void TTXButtonBar::chooseColor(bool background)
{
    if (!m_control || m_control->readOnly())
        return;
    TextControlModel& m = m_control->model();
    // A negative value stands for no single colour, and the dialog then starts at black.
    const int current = background ? m.textBkColor() : m.foreColor();
    const QColor chosen = QColorDialog::getColor(current < 0 ? QColor(Qt::black) : fromBgr(current), this,
                                                 background ? QStringLiteral("Colore sfondo") : QStringLiteral("Colore testo"));
    // A cancelled dialog gives an invalid colour; choosing the current colour also changes
    // nothing.
    if (!chosen.isValid() || (current >= 0 && toBgr(chosen) == current))
        return;
    if (background)
        m.setTextBkColor(toBgr(chosen));
    else
        m.setForeColor(toBgr(chosen));
    applied();
}

void TTXButtonBar::updateState()
{
    const bool usable = m_control && m_control->isEnabled() && !m_control->readOnly();
    // Every child widget, the combo boxes included, follows the control's state.
    for (QWidget* w : findChildren<QWidget*>())
        w->setEnabled(usable);
    if (!m_control)
        return;
    m_updating = true;
    TextControlModel& m = m_control->model();
    const QString family = m.fontName();
    // An empty family leaves the combo box as it is.
    if (!family.isEmpty() && m_font->currentFont().family() != family)
        m_font->setCurrentFont(QFont(family));
    const int size = m.fontSize();
    // A size of 0 or less shows an empty box.
    m_size->setEditText(size > 0 ? QString::number(size) : QString());
    m_bold->setChecked(m.fontBold() == 1);
    m_italic->setChecked(m.fontItalic() == 1);
    m_underline->setChecked(m.fontUnderline() == 1);
    const int align = m.alignment();
    // An alignment outside 0 to 3 leaves every alignment button unchecked.
    for (int code = 0; code < 4; ++code)
        m_align[code]->setChecked(code == align);
    const int kind = listKind(m);
    m_bullets->setChecked(kind == ListBullet);
    m_numbers->setChecked(kind == ListNumbered);
    m_updating = false;
}

} // namespace richtext
