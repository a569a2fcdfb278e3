#pragma once
// The small progress window of the composition: it prepares the composition
// when shown and starts it 100 ms later, so that the window appears first.

#include <QDialog>
#include <QString>
#include <QTimer>

#include <memory>

class ComposizioneDocumento;
class QProgressBar;

class TComponiDocumentoForm : public QDialog {
public:
    explicit TComponiDocumentoForm(QWidget* parent = nullptr);
    ~TComponiDocumentoForm() override;

    QString FileComposto;
    QString FileDocumento;
    QString CartellaDocumento;
    bool ModalitaDebug = false;
    bool PerStampa = false;

    QProgressBar* cxProgressBar1;
    QTimer Timer1;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FormShow();
    void Timer1Timer();

    std::unique_ptr<ComposizioneDocumento> m_composizione;
};

// Composes the document of the working folder; uscita gets the composed file,
// empty when nothing was composed.
void EseguiComponiDocumento(const QString& cartella, const QString& fileDocumento, QString& uscita, bool debug,
                            bool stampa);

// Makes the composition available to the document window's commands.
void CollegaComposizione();
