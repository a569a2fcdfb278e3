// The installer's detached signature with key pairs made here.

#include "ChiaviDiProva.h"
#include "FirmaAggiornamento.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

namespace {

TEST(FirmaAggiornamento, OnlyTheShippedKeysSignatureOfTheWholeFileVerifies)
{
    QTemporaryDir dir;
    ChiaviDiProva nostra, altrui;
    ASSERT_TRUE(nostra.valida() && altrui.valida());
    const QString chiave = dir.filePath("aggiornamento.pem");
    ASSERT_TRUE(nostra.ScriviChiavePubblica(chiave));
    const QByteArray installatore = "#!/bin/sh\necho installato\n";
    const QByteArray buona = nostra.Firma(installatore);
    ASSERT_EQ(buona.size(), 64);
    QByteArray alterato = installatore;
    // One changed byte with the good signature kept must fail.
    alterato[3] = 'X';

    // firmaPresente separates a .sig that is absent ("firma mancante") from one that exists but is
    // empty ("firma vuota"); both carry an empty signature.
    const struct {
        const char* nome;
        QByteArray file;
        QByteArray firma;
        bool firmaPresente;
        bool valida;
    } casi[] = {
        {"buona", installatore, buona, true, true},
        {"chiave sbagliata", installatore, altrui.Firma(installatore), true, false},
        {"file alterato", alterato, buona, true, false},
        {"firma mancante", installatore, {}, false, false},
        {"firma troncata", installatore, buona.left(63), true, false},
        {"firma vuota", installatore, {}, true, false},
        {"firma di un file vuoto", {}, nostra.Firma({}), true, true},
    };
    // Each case writes the installer and, only if firmaPresente, its .sig. It then expects
    // VerificaFirmaFile to return valida and to leave errore empty exactly when it succeeds.
    for (const auto& c : casi) {
        const QString file = dir.filePath("setup1102");
        ASSERT_TRUE(testsupport::writeAll(file, c.file));
        // The file name is reused by every case, so the previous .sig is removed first; otherwise
        // the missing-signature case would find the last one.
        QFile::remove(file + ".sig");
        if (c.firmaPresente) {
            ASSERT_TRUE(testsupport::writeAll(file + ".sig", c.firma));
        }
        QString errore;
        EXPECT_EQ(VerificaFirmaFile(file, file + ".sig", chiave, &errore), c.valida) << c.nome;
        EXPECT_EQ(errore.isEmpty(), c.valida) << c.nome;
    }

    // No readable key, no verification.
    const QString file = dir.filePath("setup1102");
    ASSERT_TRUE(testsupport::writeAll(file, installatore));
    ASSERT_TRUE(testsupport::writeAll(file + ".sig", buona));
    // A missing key file and a PEM whose header is right but whose body is unreadable must both
    // fail, even with a good signature.
    EXPECT_FALSE(VerificaFirmaFile(file, file + ".sig", dir.filePath("manca.pem"), nullptr));
    ASSERT_TRUE(testsupport::writeAll(dir.filePath("rotta.pem"), "-----BEGIN PUBLIC KEY-----\nxyz\n"));
    EXPECT_FALSE(VerificaFirmaFile(file, file + ".sig", dir.filePath("rotta.pem"), nullptr));
}

} // namespace
