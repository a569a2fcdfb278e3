#include "CoppieDomande.h"

const QList<CoppiaDomanda>& CoppieDomande()
{
    using P = PaginaDomande;
    static const QList<CoppiaDomanda> coppie = {
        {P::SEZ1_1, 1, "Appalto da aggiudicare mediante offerta"},
        {P::SEZ1_1, 2, "Appalto aggiudicato mediante procedure con pubblicazione di bando"},
        {P::SEZ1_1, 3, "Stazione appaltante è una pubblica amministrazione"},
        {P::SEZ1_1, 30, "Stazione appaltante è un'ente locale", 3},
        {P::SEZ1_1, 4, "La stazione appaltante è amministrazione aggiudicatrice"},
        {P::SEZ1_1, 20, "Appalto relativo a beni culturali"},
        {P::SEZ1_1, 13, "Appalto con criterio dell'offerta economicamente più vantaggiosa"},
        {P::SEZ1_1, 42, "Appalto suddiviso in lotti funzionali o prestazionali"},
        {P::SEZ1_1, 15, "Facoltà di subappalto"},
        {P::SEZ1_1, 11, "Premio di accelerazione"},
        {P::SEZ1_1, 5, "Obbligo di coordinamento per la sicurezza (D. Lgs. 81/2008)"},
        {P::SEZ1_1, 10, "Soglie temporali intermedie"},
        {P::SEZ1_1, 9, "Consegna dei lavori frazionata in più parti"},
        {P::SEZ1_1, 7, "Collaudo dei lavori"},
        {P::SEZ1_1, 6, "Possibilità di modifiche non essenziali ai lavori"},
        {P::SEZ1_1, 8, "Possibilità di ricorso all'arbitrato"},
        {P::SEZ1_2, 17, "Presenza di interventi complessi"},
        {P::SEZ1_2, 19, "Utilizzo di materiali recuperati o riciclati"},
        {P::SEZ1_2, 21, "Lavori che possono modificare i confini di proprietà o comprometterne l'integrità"},
        {P::SEZ1_2, 22, "Lavori che comportano l'esecuzione di opere da interrare e non più ispezionabili"},
        {P::SEZ1_2, 23, "Lavori che comprendono impianti o manufatti soggetti a certificazioni o collaudi specifici"},
        {P::SEZ1_2, 24, "Materiali derivanti da scavi ceduti all'appaltatore"},
        {P::SEZ1_2, 25, "Prezzo già dedotto in sede di determinazione dei prezzi contrattuali", 24},
        {P::SEZ1_2, 26, "Materiali derivanti da demolizioni ceduti all'appaltatore"},
        {P::SEZ1_2, 27, "Prezzo già dedotto in sede di determinazione dei prezzi contrattuali", 26},
        {P::SEZ1_2, 16, "Custodia continuativa del cantiere"},
        {P::SEZ1_1BIS, 31, "Appalto da aggiudicare mediante offerta"},
        {P::SEZ1_1BIS, 32, "Appalto con criterio dell'offerta economicamente più vantaggiosa"},
        {P::SEZ1_1BIS, 33, "Facoltà di subappalto"},
        {P::SEZ1_1BIS, 34, "Subappalto di strutture, impianti e opere speciali", 33},
        {P::SEZ1_1BIS, 35, "Premio di accelerazione"},
        {P::SEZ1_1BIS, 36, "Obbligo di coordinamento per la sicurezza (D. Lgs. 81/2008)"},
        {P::SEZ1_1BIS, 37, "Consegna dei lavori frazionata in più parti"},
        {P::SEZ1_1BIS, 38, "Collaudo dei lavori"},
        {P::SEZ1_1BIS, 39, "Presenza di interventi complessi"},
        {P::SEZ1_1BIS, 40,
         "Lavori urgenti da iniziare nelle more della stipula del contratto e procedura avviata dal 16/7/2020 al "
         "31/7/2021"},
        {P::SEZ1_1BIS, 43,
         "Servizi e forniture da eseguire in via d'urgenza e procedura avviata dal 16/7/2020 al 31/7/2021", 40},
        {P::SEZ1_1BIS, 41, "Procedimento arbitrale"},
        {P::SEZ1_1TER, 44, "Facoltà di subappalto"},
        {P::SEZ1_1TER, 45, "Consegna dei lavori frazionata in più parti"},
        {P::SEZ1_1TER, 46,
         "Interventi riguardanti strutture opache verticali, strutture opache orizzontali, finestre comprensive di "
         "infissi",
         0, true},
        {P::SEZ1_1TER, 47, "Installazione di collettori solari per la produzione di acqua calda", 0, true},
        {P::SEZ1_1TER, 48, "Sostituzione di impianti di climatizzazione invernale", 0, true},
        {P::SEZ1_1TER, 49, "Installazione dispositivi multimediali per il controllo da remoto degli impianti", 0, true},
        {P::SEZ1_1TER, 50, "Schermature solari e chiusure oscuranti", 0, true},
        {P::SEZ1_1TER, 51, "Micro-cogeneratori in sostituzione di impianti esistenti", 0, true},
        {P::SEZ1_1TER, 52, "Generatori di calore alimentati da biomasse combustibili", 0, true},
        {P::SEZ1_1TER, 53, "Installazione di impianti solari fotovoltaici", 0, true},
        {P::SEZ1_1TER, 54, "Installazione di sistemi di accumulo integrati negli impianti solari fotovoltaici", 0, true},
        {P::SEZ1_1TER, 55, "Installazione di infrastrutture per la ricarica di veicoli elettrici", 0, true},
        {P::SEZ1_1TER, 56, "Eliminazione delle barriere architettoniche", 0, true},
    };
    return coppie;
}

const QHash<QString, int>& CoppieDetrazione()
{
    static const QHash<QString, int> coppie = {
        {QStringLiteral("1"), 46},  {QStringLiteral("4"), 46},  {QStringLiteral("5"), 46},  {QStringLiteral("8"), 47},
        {QStringLiteral("2"), 48},  {QStringLiteral("6"), 48},  {QStringLiteral("7"), 48},  {QStringLiteral("12"), 49},
        {QStringLiteral("9"), 50},  {QStringLiteral("11"), 51}, {QStringLiteral("10"), 52}, {QStringLiteral("19"), 53},
        {QStringLiteral("20"), 54}, {QStringLiteral("21"), 55}};
    return coppie;
}
