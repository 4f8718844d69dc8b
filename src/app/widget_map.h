// SPDX-License-Identifier: Apache-2.0
#pragma once
// A map of what the program shows, for the tests of the real display: when KALMORA_WIDGET_MAP
// names a file, the program keeps it up to date with its shown windows and every control in
// them that drops something down, so that a test finds each popup by itself and opens it with
// real input, a popup added later included. Without the variable nothing is written.
//
// One line a thing, fields separated by tabs, rectangles as "x,y,width,height" on the screen:
//   window    <title>  <main|message|dialog>  <modal: 0|1>  <client area>
//   dropdown  <window title>  <list|calendar>  <object name>  <control>  <its text>
//   cell      <window title>  calendar  <grid name>/<column title>  <the first row's cell>
//             <its text>
// (texts with tabs or line breaks would not be read back; none of these has one).

#include <QObject>
#include <QString>
#include <QTimer>

namespace kalmora::app {

class WidgetMap final : public QObject
{
    Q_OBJECT
public:
    /// Starts keeping the map when KALMORA_WIDGET_MAP names a file.
    explicit WidgetMap(QObject *parent);

    /// The map of what is shown now.
    static QString describe();

private:
    void refresh();

    QString file_;
    QString written_;
    QTimer timer_;
};

} // namespace kalmora::app
