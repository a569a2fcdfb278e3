#pragma once
// The four dialogs of the extended editor, made once per run (on first use)
// and kept until the program ends, so they remember what they last showed.
// Each acts on the text control of the open editor (EditorEstesoForm).

class QDialog;
class QWidget;
class TfrmInsertTab;
class TFramesDlg;
class TImageDlg;
class TAnteprimaForm;

TfrmInsertTab& frmInsertTab();
TFramesDlg& FramesDlg();
TImageDlg& ImageDlg();
TAnteprimaForm& AnteprimaForm();

// While the modal editor is open its dialogs are its windows, so that they take
// input and stay over it; the editor gives them back before it goes.
void AffidaDialogo(QDialog& dialogo, QWidget* editor);
void RilasciaDialoghi(QWidget* editor);
