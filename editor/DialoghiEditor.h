#pragma once
// The four dialogs of the extended editor, made once per run (on first use)
// and kept until the program ends, so they remember what they last showed.
// Each acts on the text control of the open editor (EditorEstesoForm).

class TfrmInsertTab;
class TFramesDlg;
class TImageDlg;
class TAnteprimaForm;

TfrmInsertTab& frmInsertTab();
TFramesDlg& FramesDlg();
TImageDlg& ImageDlg();
TAnteprimaForm& AnteprimaForm();
