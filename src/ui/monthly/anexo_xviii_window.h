#pragma once
// TFrmAnexo_XVIII: prints Anexo XVIII and then the term Anexo XVII; two
// pairs of layout entries, one per report.
#include "framework/reportwindow.h"

class TFrmAnexo_XVIII : public ReportWindow {
    Q_OBJECT
public:
    TFrmAnexo_XVIII(ReportContext &ctx, QWidget *parent = nullptr);
    QAction *AlterarLayoutdoTermodeConfrenciadeSaldos1 = nullptr;
    QAction *RestaurarLayoutPadrodoTermodeConfrenciadeSaldos1 = nullptr;
};
