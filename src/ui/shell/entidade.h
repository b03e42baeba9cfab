#pragma once
#include "dataset.h"
#include "signatories.h"
#include <QDialog>

class QLabel;
class QPushButton;
class QTableWidget;
struct ReportContext;

// The entity window: the user picks one entity of TABEMPRESA, or all.
// The answer is the window's Tag: 2 "&Confirmar", 3 "&Todos", 4 "Cancela&r".
class TFrmEntidade : public QDialog {
    Q_OBJECT
public:
    enum Answer { Confirmar = 2, Todos = 3, Cancelar = 4 };

    explicit TFrmEntidade(LookupQuery query, QWidget *parent = nullptr);

    int Tag() const { return m_tag; }
    const Dataset &cdsEntidade() const { return m_cdsEntidade; }
    // Current row of the grid, -1 when the list is empty.
    int currentRow() const;
    QString EMPRESA() const; // of the current row, as text
    QString NOME() const;

    // Opens the list afresh ("select * from TABEMPRESA").
    void openList();

    QLabel *lblTitulo = nullptr;
    QTableWidget *grid = nullptr;
    QPushButton *btnOK = nullptr;
    QPushButton *BitBtn1 = nullptr;
    QPushButton *btncancelar = nullptr;

    void reject() override; // Esc or the window manager: as "Cancela&r"

protected:
    void showEvent(QShowEvent *e) override;

private:
    void finish(int tag);
    LookupQuery m_query;
    Dataset m_cdsEntidade{QStringLiteral("cdsEntidade")};
    int m_tag = 0;
};

// Applies the window's answer to the filter state: Tag 2 chooses the current
// row, Tag 3 clears the choice, Tag 4 changes nothing. Returns true when the
// title panel must show *titulo (the name and four spaces, or nothing).
bool applyEntidadeChoice(const TFrmEntidade &w, ReportContext &ctx, QString *titulo);
