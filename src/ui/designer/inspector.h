/*
 * Declares the designer's properties panel, a widget tied to one DesignDocument whose stacked
 * pages hold element controls and band controls (height, visibility, group field and group
 * options). Element edits go through applyElements as a callback on an rpt::Element, with an
 * optional merge id. Band edits go through applyBand as a callback on the band and an rpt::Group
 * pointer.
 */
#pragma once
// Properties of the selected elements (all of them change together) or,
// with nothing selected, of the current band. Every edit is one undo step.
#include "designdocument.h"
#include <QWidget>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QFormLayout;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;

namespace designer {

class Inspector : public QWidget {
    Q_OBJECT
public:
    explicit Inspector(DesignDocument *doc, QWidget *parent = nullptr);
    void refresh();
    // The designer window calls this when the canvas emits elementActivated.
    void focusText();

    // Static so the designer window can caption its palette actions with the same type names the
    // inspector uses.
    static QString typeName(rpt::ElementType t);

private:
    using ElementEdit = std::function<void(rpt::Element &)>;
    // mergeId defaults to -1; what a non-negative id does is decided by the implementation.
    void applyElements(const QString &what, const ElementEdit &edit, int mergeId = -1);
    void applyBand(const QString &what, const std::function<void(rpt::Band &, rpt::Group *)> &edit);
    void fillFields(const QString &pipeline);
    QDoubleSpinBox *mmSpin(const QString &name);

    DesignDocument *m_doc;
    bool m_updating = false;
    QStackedWidget *m_stack = nullptr;

    // Element page.
    QLabel *m_kind = nullptr;
    QLineEdit *m_name = nullptr;
    QLineEdit *m_text = nullptr;
    QPlainTextEdit *m_longText = nullptr;
    class RichTextField *m_rich = nullptr;
    QString m_richShown; // the element text m_rich holds
    QComboBox *m_pipeline = nullptr;
    QComboBox *m_field = nullptr;
    QComboBox *m_sysVar = nullptr;
    QComboBox *m_font = nullptr;
    QDoubleSpinBox *m_size = nullptr;
    QCheckBox *m_bold = nullptr, *m_italic = nullptr, *m_underline = nullptr;
    QComboBox *m_align = nullptr;
    QComboBox *m_format = nullptr;
    QCheckBox *m_blankZero = nullptr, *m_visible = nullptr, *m_wrap = nullptr, *m_stretch = nullptr;
    QDoubleSpinBox *m_pen = nullptr;
    QCheckBox *m_double = nullptr;
    QPushButton *m_fill = nullptr;
    QPushButton *m_image = nullptr;
    QPushButton *m_openSub = nullptr;
    QDoubleSpinBox *m_x = nullptr, *m_y = nullptr, *m_w = nullptr, *m_h = nullptr;
    QLabel *m_warning = nullptr;

    // Band page.
    QLabel *m_bandName = nullptr;
    QDoubleSpinBox *m_bandHeight = nullptr;
    QCheckBox *m_bandVisible = nullptr;
    QWidget *m_groupBox = nullptr;
    QComboBox *m_groupField = nullptr;
    QCheckBox *m_reprint = nullptr, *m_newPage = nullptr, *m_keepTogether = nullptr;
};

}
