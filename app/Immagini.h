#pragma once
// The images of the ribbon, menus and galleries, by number: icons of the
// desktop's freedesktop icon theme (Adwaita when the desktop names none),
// else the style's standard icons, else a letter drawn by the program.

#include <QIcon>

namespace Immagini {
enum : int {
    Taglia = 1, Copia, Incolla, Duplica, Appendi, Inserisci, Elimina, SpostaGiu, SpostaSu,
    UniformaFont, Componi, Trova, TrovaProssimo, TrovaNelTesto, Verifica, DatiMancanti,
    Precedente, Successivo, Ortografia, Note, Variabili, ComponiDebug, Stampa,
    Nuovo, Apri, Chiudi, Salva, Esci, About,
    DaModello = 30,
    SalvaConNome, Archivio, Relazioni, Listini, Impostazioni, Converti, AutoUpdate, InfoSistema,
    FinestreOriz, FinestreVert, FinestreCasc, Computo, Autocomposizione, Domande, ModelliDefault,
    Web, Cloud, Help, Assistenza, AssistenzaRemota, Novita,
    GalleriaModelli = 52, GalleriaAutocomposizione = 53, Recente = 54,
    DatabaseBrowser, CalcolatriceDate, CartelleTemporanee, Compatta, Finestre, Tabelle, Cartella, Computer,
};
}

QIcon Immagine(int numero);

// The theme icons come from; set once, before the first image is asked for.
void ImpostaTemaIcone();
