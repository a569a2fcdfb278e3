#pragma once
// The two settings of the current call, set by every export and read by the
// dialog and the listings.

#include <QString>

// Name of the calling product's documents folder at the root of the drive.
extern QString cCartellaDocumenti;
// The calling product's admitted extensions: upper case, without dots, ";"-separated ("QK5").
extern QString cEstensioniFile;
