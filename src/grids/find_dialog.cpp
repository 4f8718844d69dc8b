// SPDX-License-Identifier: Apache-2.0
#include "grids/find_dialog.h"

#include "grids/failure_report.h"
#include "grids/searchable_grid.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QSignalBlocker>

namespace kalmora::grids {

namespace {

// Label of the last "Find in" entry; its item data is -1, the column a request carries when no
// single column is chosen.
const QString kAll = QStringLiteral("<All>");

// The one dialog of the program, created on the first call of this function and shared by every
// grid. QPointer turns null when the dialog is destroyed, so the next open() builds a new one.
QPointer<TDBGridEhFindDlg> &theDialog()
{
    static QPointer<TDBGridEhFindDlg> dialog;
    return dialog;
}

// Builds a combo box at a fixed pixel place; its drop-down shows at most 17 items before it
// scrolls.
QComboBox *list(QWidget *parent, const QStringList &items, const QRect &place)
{
    auto *box = new QComboBox(parent);
    box->addItems(items);
    box->setGeometry(place);
    box->setMaxVisibleItems(17);
    return box;
}

} // namespace

TDBGridEhFindDlg *TDBGridEhFindDlg::instance()
{
    return theDialog();
}

// Private: dialogs are made only through open(). The layout is in fixed pixels with a 10-pixel
// font, so the geometries below assume that font.
TDBGridEhFindDlg::TDBGridEhFindDlg(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TDBGridEhFindDlg"));
    setWindowTitle(QStringLiteral("Find text"));
    QFont small = font();
    small.setPixelSize(10);
    setFont(small);
    setFixedSize(505, 124);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    cbText = list(this, {}, QRect(88, 9, 316, 21));
    cbText->setEditable(true);
    cbText->setInsertPolicy(QComboBox::NoInsert);
    cbFindIn = list(this, {}, QRect(88, 32, 192, 21));
    cbMatchinType = list(this,
                         {QStringLiteral("From any part of field"), QStringLiteral("Whole field"),
                          QStringLiteral("From beging of field")},
                         QRect(88, 55, 144, 21));
    cbFindDirection =
        list(this, {QStringLiteral("Up"), QStringLiteral("Down"), QStringLiteral("All")},
             QRect(88, 79, 144, 21));
    // Index 2 is "All", which findNext turns into a search from the first record on the first try.
    cbFindDirection->setCurrentIndex(2);
    cbText->setObjectName(QStringLiteral("cbText"));
    cbFindIn->setObjectName(QStringLiteral("cbFindIn"));
    cbMatchinType->setObjectName(QStringLiteral("cbMatchinType"));
    cbFindDirection->setObjectName(QStringLiteral("cbFindDirection"));
    cbCharCase = new QCheckBox(QStringLiteral("Match &Case"), this);
    cbCharCase->setGeometry(88, 105, 144, 17);
    cbUseFormat = new QCheckBox(QStringLiteral("Match F&ormat"), this);
    cbUseFormat->setGeometry(260, 105, 144, 17);
    cbUseFormat->setChecked(true);
    bFind = new QPushButton(QStringLiteral("&Find next"), this);
    bFind->setGeometry(413, 9, 82, 25);
    bFind->setDefault(true);
    bCancel = new QPushButton(QStringLiteral("Close"), this);
    bCancel->setGeometry(413, 37, 82, 25);

    // Each caption's mnemonic moves the focus to its buddy, so Alt with the underlined letter
    // reaches the combo box.
    const struct
    {
        const char *text;
        int top;
        QWidget *buddy;
    } labels[] = {{"Fi&nd What:", 12, cbText},
                  {"Find &in:", 35, cbFindIn},
                  {"Matc&h:", 58, cbMatchinType},
                  {"Sea&rch:", 82, cbFindDirection}};
    for (const auto &label : labels) {
        auto *caption = new QLabel(QString::fromLatin1(label.text), this);
        caption->move(10, label.top);
        caption->setBuddy(label.buddy);
    }
    // Chains the tab order pairwise in the listed order, so Tab goes from text to columns, match,
    // direction, checkboxes, then buttons.
    QWidget *order[] = {cbText,     cbFindIn,    cbMatchinType, cbFindDirection,
                        cbCharCase, cbUseFormat, bFind,         bCancel};
    for (std::size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);

    // A new text, direction or column starts again at the first try.
    const auto again = [this] { firstTry_ = true; };
    connect(cbText, &QComboBox::editTextChanged, this, again);
    connect(cbFindDirection, &QComboBox::currentIndexChanged, this, again);
    connect(cbFindIn, &QComboBox::currentIndexChanged, this, again);
    connect(bFind, &QPushButton::clicked, this, [this] { findNext(); });
    connect(bCancel, &QPushButton::clicked, this, &QDialog::reject);
}

// The dialog's parent is the window of the grid that opens it first; later openings from other
// grids reuse that dialog. exec() blocks until the dialog closes.
void TDBGridEhFindDlg::open(SearchableGrid &grid)
{
    if (!theDialog())
        theDialog() = new TDBGridEhFindDlg(grid.searchedWidget().window());
    TDBGridEhFindDlg *dialog = theDialog();
    dialog->prepare(grid);
    dialog->exec();
}

// Rebinds the dialog to `grid` and rebuilds "Find in" from its visible columns. Example: titles A,
// B, C with B focused gives index 1; with no title matching the focused one, index 3 ("<All>") is
// chosen.
void TDBGridEhFindDlg::prepare(SearchableGrid &grid)
{
    grid_ = &grid;
    gridWidget_ = &grid.searchedWidget();
    cbText->setEditText(QString());
    cbFindIn->clear();
    const QString focusedTitle = grid.focusedColumnTitle();
    int chosen = -1;
    for (const auto &[title, column] : grid.visibleColumnTitles()) {
        if (chosen < 0 && title == focusedTitle)
            chosen = cbFindIn->count();
        cbFindIn->addItem(title, column);
    }
    cbFindIn->addItem(kAll, -1);
    cbFindIn->setCurrentIndex(chosen >= 0 ? chosen : cbFindIn->count() - 1);
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    move(screen.center() - rect().center());
    cbText->setFocus(Qt::OtherFocusReason);
    firstTry_ = true;
}

// Up and Down map directly; "All" starts from the first record until a match is found, then goes
// on downward. Ctrl reverses the search: Up becomes Down, and Down or All become Up. firstTry_ is
// cleared only on a match, so a failed "All" search starts over from the first record.
void TDBGridEhFindDlg::findNext()
{
    const QString text = cbText->currentText();
    if (cbText->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive) < 0) {
        // Remembering the text is no change of it: the first try stays as it is.
        const QSignalBlocker quiet(cbText);
        cbText->addItem(text);
        cbText->setEditText(text);
    }
    // gridWidget_ is a QPointer, so once the grid's widget is destroyed no search is sent to
    // grid_.
    if (!gridWidget_)
        return;
    TextLocation request;
    request.text = text;
    request.column = cbFindIn->currentData().toInt();
    // The item's index is taken as the MatchKind value, so this list's order must follow that
    // enum.
    request.match = MatchKind(cbMatchinType->currentIndex());
    request.ignoreCase = !cbCharCase->isChecked();
    request.displayed = cbUseFormat->isChecked();
    const int direction = cbFindDirection->currentIndex();
    request.direction = direction == 0   ? SearchDirection::Up
                        : direction == 1 ? SearchDirection::Down
                        : firstTry_      ? SearchDirection::FromFirst
                                         : SearchDirection::Down;
    if (QGuiApplication::keyboardModifiers() & Qt::ControlModifier)
        request.direction = direction == 0 ? SearchDirection::Down : SearchDirection::Up;
    // A failure from the search is reported here rather than left to escape the button's click
    // handler.
    try {
        if (grid_->locateText(request))
            firstTry_ = false;
    } catch (...) {
        reportFailure(std::current_exception());
    }
}

} // namespace kalmora::grids
