#pragma once
// A main window on a temporary registry and system folder, with a stand-in
// document window and every outside command reset.

#include "DocumentoAttivo.h"
#include "MainForm.h"
#include "TestSupport.h"
#include "ui/ScriptedDialogs.h"

#include <QTemporaryDir>
#include <QWidget>
#include <memory>

namespace apptest {

class DocumentoFinto : public QWidget, public DocumentoAttivo {
public:
    explicit DocumentoFinto(const QString& titolo);
    void EseguiComando(int codice) override { comandi.append(codice); }
    bool Modificato() const override { return false; }
    int PaginaPrincipale() const override { return pagina; }
    int PaginaDati() const override { return paginaDati; }
    Controllo ControlloAttivo() const override { return controllo; }
    QString CartellaDocumento() const override { return QStringLiteral("/tmp/documento"); }
    QString FileDocumento() const override { return windowTitle(); }

    QList<int> comandi;
    int pagina = 1;
    int paginaDati = 0;
    Controllo controllo = Controllo::Albero;
    bool rifiutaChiusura = false; // the user answered Cancel

protected:
    void closeEvent(QCloseEvent* event) override;
};

class AmbienteMainForm {
public:
    AmbienteMainForm();
    ~AmbienteMainForm();

    QString cartella(const QString& nome) const;
    void scriviRecenti(const QStringList& percorsi);
    void impostaManutenzione(bool attiva);
    // Creates the window (reading the registry) with this command line.
    TMainForm& crea(const QStringList& argomenti = {});
    // Shows it (the first showing) and waits until it is active.
    TMainForm& mostra(const QStringList& argomenti = {});
    DocumentoFinto* aggiungiDocumento(const QString& titolo);

    ui::ScriptedDialogs dialoghi;
    std::unique_ptr<TMainForm> form;
    int terminazioni = 0;

private:
    QTemporaryDir m_dir;
    std::unique_ptr<testsupport::ScopedEnv> m_env;
};

// Clears every outside command (they are process-wide).
void AzzeraComandiEsterni();

} // namespace apptest
