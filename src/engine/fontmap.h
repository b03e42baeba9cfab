#pragma once
// One table maps the fonts named in layouts (Windows faces and the dot-matrix
// printer fonts "Roman 20cpi", "Draft 10cpi", ...) to installed faces from
// fonts-liberation2 / fonts-dejavu-core. A family that is not installed falls
// back to a face of the same kind (serif, sans, monospace).
#include "report.h"
#include <QFont>
#include <QString>

namespace rpt::fonts {

// The installed family used for a layout's family name.
QString resolveFamily(const QString &layoutFamily);
// A QFont for a resolved font description: point size, no hinting (the same metrics on
// screen, printer and PDF), no kerning surprises between backends.
QFont qfont(const FontSpec &resolved);

}
