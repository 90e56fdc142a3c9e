// MainWindow: Sumvelo's one top-level window. It builds the controls, runs the four commands
// behind the buttons, and is the engine's Controls: text crosses into the engine as GB18030 with
// CR LF line breaks and comes back the same way.
#pragma once

#include <array>
#include <functional>

#include <QString>
#include <QWidget>

#include "html/html_page.h"
#include "state/controls.h"
#include "state/workspace.h"

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;

namespace sumvelo {

class MainWindow : public QWidget, public Controls {
 public:
  // The outer size of the window, frame included where the platform draws one.
  static constexpr int kOuterWidth = 722;
  static constexpr int kOuterHeight = 549;

  // MainWindow creates every control at its place with its start-up text: the default article
  // in 标题框 and 内容框, 标签3 disabled showing "关键词：  ", everything else empty, item 0 of
  // 组合框1 selected. The window is not shown.
  explicit MainWindow(QWidget* parent = nullptr);
  ~MainWindow() override;

  // The commands, one per button.
  // Summarize runs the engine over the controls (a press during a run is ignored). When the
  // window is closed during the run, the run ends at once and the handler returns normally.
  // After a run that ends with the body box as it began, the chosen sentences are marked in
  // 内容框 with a soft background and the keywords of the keyword line underlined there, without
  // changing its text; the next run, ClearFields or any change of the body removes the marks.
  void Summarize();
  // LoadSampleTwo writes 标题框, then empties 编辑框1, then writes 内容框.
  void LoadSampleTwo();
  // LoadSampleThree writes 标题框, then 内容框, then empties 编辑框1.
  void LoadSampleThree();
  // ClearFields empties 内容框, 编辑框1, 标题框, 标签1, 标签2 and 标签3, in that order.
  void ClearFields();

  // SaveAsWebPage (Ctrl+S, or "另存为网页…" in the summary box's context menu) writes the web page
  // of the last run (html/html_page.h) as UTF-8 to the file the chooser gives; an empty choice
  // writes nothing. It returns whether a page was written. Without a run since start-up or the
  // last ClearFields there is no page: the command is disabled and returns false.
  bool SaveAsWebPage();
  // SaveFileChooser asks for the file to save to, given a suggested name; the default is a save
  // dialog. Tests put their own in.
  using SaveFileChooser = std::function<QString(const QString& suggested)>;
  void SetSaveFileChooser(SaveFileChooser chooser) { chooseSaveFile_ = std::move(chooser); }
  QAction* SaveAsWebPageAction() const { return saveAction_; }
  // SummaryContextMenu returns the summary box's context menu: the box's own entries and
  // "另存为网页…". The caller owns it.
  QMenu* SummaryContextMenu();

  // LoadBodyFile replaces the body box's text with the file's, its encoding told from its bytes
  // (see encoding::DetectEncoding): UTF-16 after its byte-order mark, UTF-8 (a leading
  // byte-order mark dropped), otherwise GBK/GB18030. A file that cannot be read, holds a zero
  // byte (UTF-8 or GBK) or a NUL character (UTF-16), or is not valid in the encoding told
  // leaves the box as it was and shows a warning naming the file. It returns whether the box
  // was replaced.
  bool LoadBodyFile(const QString& path);

  // Controls. ReadControlText gives exactly the bytes last written to a control as long as its
  // text has not been changed since; otherwise it converts the shown text (title: up to its
  // first line break; other controls: every line break as CR LF).
  ByteText ReadControlText(Control c) override;
  void WriteControlText(Control c, const ByteText& text) override;
  int ReadSelectedIndex() override;
  // ProcessPendingEvents dispatches what waits in the queue (repaints, clicks, typing), so any
  // command can run inside it. It throws RunAbandoned once the window has been closed.
  void ProcessPendingEvents() override;

 protected:
  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QString ShownText(Control c) const;
  void SetShownText(Control c, const QString& text);
  void FitFrameAndCentre();
  // MarkRun keeps the run's page and marks its chosen sentences and keywords in 内容框; `body`
  // is what the run read from it.
  void MarkRun(const ByteText& body);
  // ClearMarks removes the marks from 内容框.
  void ClearMarks();
  void ForgetRun();

  QPushButton* 按钮3_;
  QPushButton* 按钮2_;
  QLabel* 标签2_;
  QPushButton* 摘要_;
  QComboBox* 组合框1_;
  QLabel* 标签4_;
  QLabel* 标签3_;
  QPushButton* 按钮1_;
  QLabel* 标签1_;
  QLineEdit* 标题框_;
  QPlainTextEdit* 编辑框1_;
  QPlainTextEdit* 内容框_;

  // What each control was last given by WriteControlText, and the text that produced on screen.
  struct Written {
    bool valid = false;
    QString shown;
    ByteText bytes;
  };
  std::array<Written, kControlCount> written_;

  Workspace workspace_{*this};  // the work tables persist from run to run
  html::Page lastPage_;         // the web page of the last run
  QAction* saveAction_ = nullptr;
  SaveFileChooser chooseSaveFile_;
  bool closed_ = false;
  bool frameFitted_ = false;
};

}  // namespace sumvelo
