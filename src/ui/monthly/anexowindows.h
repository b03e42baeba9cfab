#pragma once
// The windows of the monthly Anexos III, IV, VIII and XII: the report window
// pattern over their modules. Anexo III closes itself after the preview (its
// module says so); Anexo XII is shown under the catalogue's calculation
// window, which the main window owns.
#include "framework/reportwindow.h"

class TFrmAnexo_III : public ReportWindow {
    Q_OBJECT
public:
    TFrmAnexo_III(ReportContext &ctx, QWidget *parent = nullptr);
};

class TFrmAnexo_IV : public ReportWindow {
    Q_OBJECT
public:
    TFrmAnexo_IV(ReportContext &ctx, QWidget *parent = nullptr);
};

class TFrmAnexo_VIII : public ReportWindow {
    Q_OBJECT
public:
    TFrmAnexo_VIII(ReportContext &ctx, QWidget *parent = nullptr);
};

class TFrmAnexo_XII : public ReportWindow {
    Q_OBJECT
public:
    TFrmAnexo_XII(ReportContext &ctx, QWidget *parent = nullptr);
};
