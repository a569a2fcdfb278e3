#include "FormAvanzamento.h"

#include <QElapsedTimer>
#include <QProgressBar>
#include <QTimer>
#include <QVBoxLayout>

TFormAvanzamento::TFormAvanzamento(const QString& titolo, const QString& nome, Lavoro lavoro, QWidget* parent)
    : QDialog(parent)
    , m_lavoro(std::move(lavoro))
{
    setObjectName(nome);
    setWindowTitle(titolo);
    auto* layout = new QVBoxLayout(this);
    m_progresso = new QProgressBar(this);
    m_progresso->setObjectName(QStringLiteral("ProgressBar1"));
    m_progresso->setValue(0);
    layout->addWidget(m_progresso);
    resize(400, 60);
}

void TFormAvanzamento::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (m_avviato)
        return;
    m_avviato = true;
    QTimer::singleShot(100, this, &TFormAvanzamento::Timer1Timer);
}

void TFormAvanzamento::Timer1Timer()
{
    // The bar moves as often as an eye can follow it, and reaches its end:
    // a repaint for every step costs more than the work on a long document.
    QElapsedTimer ultimo;
    m_lavoro([&](int fatte, int totale) {
        if (ultimo.isValid() && fatte < totale && ultimo.elapsed() < kIntervalloMs)
            return;
        ultimo.start();
        m_progresso->setMaximum(totale);
        m_progresso->setValue(fatte);
    });
    accept();
}

void EseguiConAvanzamento(const QString& titolo, const QString& nome, const TFormAvanzamento::Lavoro& lavoro)
{
    TFormAvanzamento form(titolo, nome, lavoro);
    form.exec();
}
