/*
 * Defines the Anexo III, IV, VIII and XII windows as the plain report window over the module
 * created under each class name, with no controls of their own. Each window is registered under
 * its class name with a factory that builds a new window over the given context and parent.
 */
#include "anexowindows.h"

TFrmAnexo_III::TFrmAnexo_III(ReportContext &ctx, QWidget *parent)
    : ReportWindow(reports::Registry::create(QStringLiteral("TFrmAnexo_III")), ctx, parent)
{
}

TFrmAnexo_IV::TFrmAnexo_IV(ReportContext &ctx, QWidget *parent)
    : ReportWindow(reports::Registry::create(QStringLiteral("TFrmAnexo_IV")), ctx, parent)
{
}

TFrmAnexo_VIII::TFrmAnexo_VIII(ReportContext &ctx, QWidget *parent)
    : ReportWindow(reports::Registry::create(QStringLiteral("TFrmAnexo_VIII")), ctx, parent)
{
}

TFrmAnexo_XII::TFrmAnexo_XII(ReportContext &ctx, QWidget *parent)
    : ReportWindow(reports::Registry::create(QStringLiteral("TFrmAnexo_XII")), ctx, parent)
{
}

// The explicit QWidget * return type lets each lambda return its derived window as a plain widget.
TCECV_REGISTER_WINDOW(TFrmAnexo_III, [](ReportContext &c, QWidget *p) -> QWidget * { return new TFrmAnexo_III(c, p); })
TCECV_REGISTER_WINDOW(TFrmAnexo_IV, [](ReportContext &c, QWidget *p) -> QWidget * { return new TFrmAnexo_IV(c, p); })
TCECV_REGISTER_WINDOW(TFrmAnexo_VIII, [](ReportContext &c, QWidget *p) -> QWidget * { return new TFrmAnexo_VIII(c, p); })
TCECV_REGISTER_WINDOW(TFrmAnexo_XII, [](ReportContext &c, QWidget *p) -> QWidget * { return new TFrmAnexo_XII(c, p); })
