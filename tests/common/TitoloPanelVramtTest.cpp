#include "AboutBox.h"
#include "TitoloPanelVramt.h"

#include <QLabel>

#include <gtest/gtest.h>

namespace {

TEST(TitoloPanelVramt, VersionIsFixedAndLookIsItsOwn)
{
    QWidget genitore;
    QFont grande = genitore.font();
    grande.setPixelSize(30);
    genitore.setFont(grande);
    TTitoloPanelVramt pannello(QStringLiteral("Titolo"), &genitore);
    EXPECT_EQ(pannello.Versione(), "1.04");
    pannello.setProperty("Versione", QStringLiteral("9.99"));
    EXPECT_EQ(pannello.property("Versione").toString(), "1.04");
    EXPECT_EQ(pannello.height(), 21);
    EXPECT_TRUE(pannello.font().bold());
    EXPECT_EQ(pannello.font().pixelSize(), 12);
    EXPECT_EQ(pannello.palette().color(QPalette::WindowText), QColor(Qt::white));
    EXPECT_TRUE(pannello.alignment() & Qt::AlignLeft);
}

TEST(AboutBox, ShowsProductAndContacts)
{
    TAboutBox box;
    EXPECT_EQ(box.windowTitle(), "Informazioni sul prodotto");
    ASSERT_FALSE(box.LabelEmail.isEmpty());
    EXPECT_TRUE(box.LabelEmail.first()->property("riga").toString().startsWith("e-mail: "));
}

} // namespace
