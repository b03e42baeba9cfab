#pragma once
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>

struct ReportContext;

// The catalogue creates report windows by class name ("TFrmAnexo_III"):
// the windows of their own listed in windowlist.cpp, the standard report
// window for every other report module. An entry whose window is not
// registered tells the user so.
namespace WindowRegistry {
using Factory = std::function<QWidget *(ReportContext &ctx, QWidget *parent)>;
void add(const QString &className, Factory factory);
bool has(const QString &className);
QWidget *create(const QString &className, ReportContext &ctx, QWidget *parent);
}

// Windows that the catalogue never shows: it calls their build routine
// (Imprimir / Imprime), which shows only the preview, and destroys them.
class DirectlyBuiltWindow {
public:
    virtual ~DirectlyBuiltWindow() = default;
    virtual void buildAndPreview() = 0;
};
