#pragma once
// The cloud dialog against the imitations of the three services, in a
// private home whose test settings send each service's hosts to its
// imitation: a dialog per test, the library's boxes answered by the test.

#include "CloudForm.h"
#include "DropBoxFake.h"
#include "GoogleDriveFake.h"
#include "OneDriveFake.h"
#include "ServiceFixture.h"

#include <QStringList>

#include <memory>

class DialogoFixture : public ServiceFixture {
public:
    static constexpr auto kProdotto = "Documenti Orvilo Tarvesi";

    static void SetUpTestSuite();
    void SetUp() override;
    void TearDown() override;

    // A new dialog for service 1-3 of the program (product 4).
    void nuovoDialogo(int servizio);
    // A user who logged in before: the token file of the service holds
    // working tokens (and a refresh token where the service gives one).
    void giaCollegato(int servizio);
    QString fileToken(int servizio) const;
    // The settings again, with another CA file: the services' certificates then are not trusted.
    void fidatiDi(const std::string& caFile) { writeSettings(caFile, impostazioni); }
    // "/Documenti Orvilo Tarvesi/<cartella>" on Dropbox, made with the product folder.
    QString cartellaDropbox(const QString& cartella);
    // The names in a Dropbox folder, sorted.
    QStringList nomiDropbox(const QString& cartella) const;

    fakes::GoogleDriveFake google;
    fakes::DropBoxFake dropbox;
    fakes::OneDriveFake onedrive;
    std::unique_ptr<TCloudForm> form;
    QStringList messaggi;
    bool risposta = true;
    int portaDropbox = 0;
    QString impostazioni; // the test settings but the CA file
};
