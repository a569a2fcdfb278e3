#include "Impostazioni.h"

QString cCartellaDocumenti;
QString cEstensioniFile;
