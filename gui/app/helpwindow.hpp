// The help page that ships beside the program (F1) and the About box.
#pragma once

#include <QDialog>
#include <QIcon>
#include <QString>

class QTextBrowser;

namespace ondavia::gui {

// The help page installed with the program: help/ondavia-help.html in the
// program's folder.
QString HelpFilePath();
// The program's version, as the build names it.
QString ProgramVersion();

// A plain text browser on the help page: no web engine, no scripts, links
// not followed out of the program.
class HelpWindow : public QDialog {
    Q_OBJECT
  public:
    explicit HelpWindow(QWidget* parent, const QString& file = HelpFilePath());
    // False when the page could not be read (the window then says so).
    bool Loaded() const { return loaded_; }

  private:
    QTextBrowser* browser_;
    bool loaded_ = false;
};

// The help button's picture: a question mark in a circle.
QIcon HelpIcon();
// Shows the help window (one at a time, brought forward when open).
void ShowHelp(QWidget* parent);
// "프로그램 정보": the program's name, version and what it is for.
void ShowAbout(QWidget* parent);

}  // namespace ondavia::gui
