#pragma once
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>

struct ReportContext;

// The catalogue creates report windows by class name ("TFrmAnexo_III").
// Each report window registers its factory here; an entry whose window is
// not registered tells the user so.
namespace WindowRegistry {
using Factory = std::function<QWidget *(ReportContext &ctx, QWidget *parent)>;
void add(const QString &className, Factory factory);
bool has(const QString &className);
QWidget *create(const QString &className, ReportContext &ctx, QWidget *parent);
}

// Registers a window factory at start-up: one line at the end of a window's .cpp.
#define TCECV_REGISTER_WINDOW(className, factoryExpr)                                                          \
    namespace {                                                                                                \
    const bool registered_##className = (WindowRegistry::add(QStringLiteral(#className), factoryExpr), true); \
    }

// Windows that the catalogue never shows: it calls their build routine
// (Imprimir / Imprime), which shows only the preview, and destroys them.
class DirectlyBuiltWindow {
public:
    virtual ~DirectlyBuiltWindow() = default;
    virtual void buildAndPreview() = 0;
};
