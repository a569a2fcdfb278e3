#include "StatoAzioni.h"

namespace {

const QStringList kSempreConDocumento = {
    QStringLiteral("dxBarSubItemTrova"), QStringLiteral("ActionComponiDocumento"),
    QStringLiteral("ActionComponiDocumentoDebug"), QStringLiteral("dxBarSubItemStampe"),
    QStringLiteral("ActionControlloOrtografico"), QStringLiteral("ActionVerifica"),
    QStringLiteral("ActionUniformaFont"), QStringLiteral("ActionVerificaVariabili"),
    QStringLiteral("dxBarSubItemFinestre"),
};

const QStringList kSoloStruttura = {
    QStringLiteral("ActionDuplica"), QStringLiteral("ActionGoToPriorArg"), QStringLiteral("ActionGoToNextArg"),
    QStringLiteral("ActionTrovaDatiMancanti"), QStringLiteral("ActionTrova"), QStringLiteral("ActionTrovaProssimo"),
    QStringLiteral("ActionTrovaNelTesto"), QStringLiteral("ActionTrovaNote"),
};

} // namespace

StatoAzioni CalcolaStatoAzioni(const ContestoAzioni& c)
{
    StatoAzioni s;
    const QStringList modifica = {
        QStringLiteral("ActionTaglia"), QStringLiteral("ActionCopia"), QStringLiteral("ActionIncolla"),
        QStringLiteral("ActionAppendi"), QStringLiteral("ActionInserisci"), QStringLiteral("ActionElimina"),
        QStringLiteral("ActionSpostaGiu"), QStringLiteral("ActionSpostaSu"),
    };
    if (!c.documentiAperti) {
        s.cambia = true;
        for (const QStringList* lista : {&modifica, &kSoloStruttura, &kSempreConDocumento})
            for (const QString& nome : *lista)
                s.abilitate.insert(nome, false);
        s.abilitate.insert(QStringLiteral("ActionSalva"), false);
        s.abilitate.insert(QStringLiteral("ActionSalvaConNome"), false);
        s.barraVisibile = false;
        return s;
    }
    if (!c.figlioDocumento)
        return s;

    using C = DocumentoAttivo::Controllo;
    s.cambia = true;
    const bool testo = c.controllo == C::Editor || c.controllo == C::TestoRicco || c.controllo == C::Immagine;
    const bool struttura = c.pagina == 1;
    const bool dati = c.pagina == 0;
    s.abilitate.insert(QStringLiteral("ActionSalva"), true);
    s.abilitate.insert(QStringLiteral("ActionSalvaConNome"), true);
    s.abilitate.insert(QStringLiteral("ActionTaglia"), testo);
    s.abilitate.insert(QStringLiteral("ActionCopia"), testo || c.controllo == C::Albero);
    s.abilitate.insert(QStringLiteral("ActionIncolla"), testo || c.controllo == C::Albero);
    for (const QString& nome : kSoloStruttura)
        s.abilitate.insert(nome, struttura);
    const bool righe = struttura || (dati && (c.paginaDati == 1 || c.paginaDati == 3));
    s.abilitate.insert(QStringLiteral("ActionAppendi"), righe);
    s.abilitate.insert(QStringLiteral("ActionElimina"), righe);
    const bool ordinabili = struttura || (dati && c.paginaDati == 1);
    s.abilitate.insert(QStringLiteral("ActionInserisci"), ordinabili);
    s.abilitate.insert(QStringLiteral("ActionSpostaGiu"), ordinabili);
    s.abilitate.insert(QStringLiteral("ActionSpostaSu"), ordinabili);
    for (const QString& nome : kSempreConDocumento)
        s.abilitate.insert(nome, true);
    s.barraVisibile = true;
    s.cambiaBarraAbilitata = true;
    s.barraAbilitata = struttura;
    return s;
}

QList<ScorciatoiaCondivisa> ScorciatoieCondivise()
{
    return {
        {QStringLiteral("Ctrl+PgUp"), {QStringLiteral("ActionSpostaSu"), QStringLiteral("ActionGoToPriorArg")}},
        {QStringLiteral("Ctrl+PgDown"), {QStringLiteral("ActionSpostaGiu"), QStringLiteral("ActionGoToNextArg")}},
    };
}

QString TitolareScorciatoia(const ScorciatoiaCondivisa& s, const QHash<QString, bool>& abilitate)
{
    for (const QString& nome : s.azioni)
        if (abilitate.value(nome, false))
            return nome;
    return s.azioni.value(0);
}
