#pragma once
// Our layout template format: versioned, line-oriented UTF-8 text, one
// property per line, so that templates diff well. The built-in layouts
// serialise to the same text, and a template file replaces a built-in layout.
//
//   TCECV-LAYOUT 1
//   report "relatorio"
//     paper Letter 215.9 279.4 portrait 6.35 6.35 6.35 6.35
//     font "Arial" 8
//     pipeline "cdsContas"
//     band pageHeader "pageHeader"
//       height 20
//       element Label "Tit"
//         rect 0 0 203.2 6
//         font "Roman 6cpi" 12 bold
//         text "ANEXO III"
//       end
//     end
//     group "org"
//       field "ORG"
//       ...
//   end
//
// Handlers are referred to by name; the report module binds them after
// loading. Unknown properties are errors (a template that is not ours).
#include "errors.h"
#include "report.h"

namespace rpt::templates {

constexpr int kVersion = 1;

class TemplateError : public AppError {
public:
    explicit TemplateError(const QString &message) : AppError(message) {}
};

QString write(const Report &report);
Report read(const QString &text);          // throws TemplateError
Report load(const QString &path);          // throws TemplateError naming the file
// Atomic; throws AppError. A file at path that is not one of our templates
// is first copied to path + ".bak"; returns that copy's path (else empty).
QString save(const Report &report, const QString &path);
// The user's message for a template file that could not be read.
QString foreignNotice(const QString &path, const TemplateError &error);

}
