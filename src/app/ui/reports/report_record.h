#pragma once

#include "ui/lists/record_list_model.h"

#include <QIcon>
#include <QList>
#include <QString>
#include <QWidget>

enum class BusinessTone;
class QLabel;
class QVBoxLayout;

// One row of a report list, painted as a record card (RecordCardDelegate) so that a report of
// thousands of rows costs only what is on screen: the icon in the avatar, the title, the subtitle
// as the first muted line, one label-and-value line per field and the chips under them, wrapping.
// Texts are shown as given: the page translates the labels.
struct ReportRecord {
    struct Field {
        QString label{};
        QString value{};
    };
    QString title{};
    QString subtitle{};
    QIcon icon{};
    QList<RecordCardBadge> chips{};
    QList<Field> fields{};

    RecordCard card() const;
    QList<RecordCardBadge> badges() const;
    int lineCount() const { return static_cast<int>(fields.size()) + (subtitle.isEmpty() ? 0 : 1); }
};

// A titled block of a report page: the icon and the title in bold over its rows (ReportField and
// the like), on a rounded surface box. The title is a source text, shown through appText.
class ReportSection : public QWidget {
    Q_OBJECT
public:
    struct Params {
        QString title{};
        QIcon icon{};
        QList<QWidget *> children{}; // the section takes them over
    };
    static constexpr int radius = 16;
    static constexpr int padding = 16;

    explicit ReportSection(Params params, QWidget *parent = nullptr);
    QLabel *titleLabel() const { return title_; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void restyle();

    Params params_;
    QLabel *icon_;
    QLabel *title_;
};
