#pragma once
// The confirm (default) and cancel buttons at the foot of the editor's dialogs.

#include <QString>

#include <functional>

class QDialog;
class QDialogButtonBox;

// conferma runs on the confirm button; the cancel button rejects the dialog.
QDialogButtonBox* PulsantiOkAnnulla(QDialog* dialogo, const QString& ok, const QString& annulla,
                                    const std::function<void()>& conferma);
