#pragma once
// Drops on a document window's article tree: a node of the same tree, or of
// another document window's tree. The tables say where the rows go; the
// widget's own drop is never applied.

#include <QObject>

class QTreeWidget;
class TPraticaForm;

// A drop is accepted only from an article tree of a document window; from
// the same tree only over a node.
bool AccettaTrascinamento(const QObject* sorgente, const QTreeWidget& bersaglio, bool sopraNodo);

class FiltroTrascinamento : public QObject {
public:
    FiltroTrascinamento(TPraticaForm& form, QTreeWidget& albero);

protected:
    bool eventFilter(QObject* oggetto, QEvent* evento) override;

private:
    TPraticaForm& m_form;
    QTreeWidget& m_albero;
};
