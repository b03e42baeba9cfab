#pragma once
// Rich text of a layout element edited as formatted text: bold, italic,
// underline, font, size, alignment (justified too), indents and lists, with
// the report's placeholders ("<TESO>") kept as typed text, marked on screen
// and insertable from a list. Lengths are in 96ths of an inch, as the
// editor and the engine read them.
#include <QWidget>

class QComboBox;
class QPushButton;
class QTextEdit;
class QToolButton;

namespace designer {

class RichTextField : public QWidget {
    Q_OBJECT
public:
    explicit RichTextField(QWidget *parent = nullptr);

    // Text as the element stores it: HTML, or plain text as it stands.
    void setContent(const QString &text);
    QString content() const;
    // The element's own font, which the text takes where it sets none.
    void setBaseFont(const QFont &font);
    void setPlaceholders(const QStringList &names); // "<TESO>", ...

    QTextEdit *edit = nullptr;
    QToolButton *btnBold = nullptr, *btnItalic = nullptr, *btnUnderline = nullptr;
    QToolButton *btnLeft = nullptr, *btnCenter = nullptr, *btnRight = nullptr, *btnJustify = nullptr;
    QToolButton *btnIndentInc = nullptr, *btnIndentDec = nullptr, *btnList = nullptr;
    QComboBox *cmbFont = nullptr;
    QComboBox *cmbSize = nullptr;
    QComboBox *cboPlaceholders = nullptr;
    QPushButton *btnInsert = nullptr;

    void insertPlaceholder();
    void applySize();

signals:
    void changed();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void followCaret();
    void setAlignment(Qt::Alignment a);
    void changeIndent(double delta);
    bool m_loading = false;
};

}
