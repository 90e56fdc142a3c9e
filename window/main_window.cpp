/*
 * Builds a fixed-size window of named controls, loads the default article into the title and body
 * boxes, and runs the summariser on the body box when 摘要 is pressed. Text passes between the
 * widgets and the engine only through WriteControlText and ReadControlText, which remember the
 * engine bytes last written to each control so that an unchanged control reads back exactly those
 * bytes. After a run, MarkRun copies the shown texts into lastPage_, marks the chosen sentences
 * and the keywords in the body box, and enables the save action; any edit of the body drops the
 * marks, and a new run or 清空 disables saving. Closing the window during a run sets closed_, after
 * which ProcessPendingEvents throws RunAbandoned for Summarize to catch. Files dropped on the body
 * box are decoded by detected encoding before they replace the body.
 */
#include "window/main_window.h"

#include <memory>
#include <optional>
#include <vector>

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QUrl>

#include "encoding/detect_encoding.h"
#include "encoding/gb18030.h"
#include "run/sentence_spans.h"
#include "run/summarize.h"
#include "samples/builtin_texts.h"
#include "text/numbers.h"

namespace sumvelo {
namespace {

// The length is passed explicitly, since a string_view need not end in a NUL byte.
QString FromUtf8(std::string_view utf8) {
  return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

std::string ToUtf8(const QString& text) { return text.toUtf8().toStdString(); }

// Songti is a Windows font; on other systems the first installed CJK family takes its place.
const QStringList kSummaryFamilies = {"宋体", "SimSun", "Noto Serif CJK SC", "Noto Sans CJK SC",
                                      "WenQuanYi Micro Hei"};
const QStringList kInfoFamilies = {"Arial", "Liberation Sans", "Noto Sans CJK SC",
                                   "WenQuanYi Micro Hei"};

// The object name is what findChild looks the button up by.
QPushButton* MakeButton(QWidget* parent, const char* name, const char* caption, QRect place) {
  auto* b = new QPushButton(QString::fromUtf8(caption), parent);
  b->setObjectName(QString::fromUtf8(name));
  b->setGeometry(place);
  return b;
}

// Labels show their text as it is and let clicks through to what lies below them (标签1 covers
// part of 组合框1).
QLabel* MakeLabel(QWidget* parent, const char* name, QRect place) {
  auto* l = new QLabel(parent);
  l->setObjectName(QString::fromUtf8(name));
  l->setTextFormat(Qt::PlainText);
  l->setGeometry(place);
  l->setAttribute(Qt::WA_TransparentForMouseEvents);
  return l;
}

// Lines wrap at the box's width and never scroll sideways; Tab moves the focus instead of
// inserting a tab.
QPlainTextEdit* MakeTextBox(QWidget* parent, const char* name, QRect place) {
  auto* e = new QPlainTextEdit(parent);
  e->setObjectName(QString::fromUtf8(name));
  e->setGeometry(place);
  e->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  e->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  e->setTabChangesFocus(true);
  return e;
}

// How the body box marks a run: the chosen sentences on a soft yellow, the keywords underlined.
QTextCharFormat ChosenFormat() {
  QTextCharFormat format;
  format.setBackground(QColor(255, 236, 153));
  return format;
}
QTextCharFormat KeywordFormat() {
  QTextCharFormat format;
  format.setUnderlineStyle(QTextCharFormat::SingleUnderline);
  format.setUnderlineColor(QColor(194, 65, 12));
  format.setForeground(QColor(150, 45, 0));
  return format;
}

// A file name from a title: at most 40 characters, none that file systems refuse.
QString FileNameFor(const QString& title) {
  // The cut comes before the trim, and each refused character becomes '_': "a/b:c" gives
  // "a_b_c.html", while an empty or all-blank title gives "摘要.html".
  QString name = title.left(40).trimmed();
  for (QChar& c : name) {
    if (QStringLiteral("\\/:*?\"<>|").contains(c) || c.unicode() < 0x20) c = u'_';
  }
  return (name.isEmpty() ? QStringLiteral("摘要") : name) + QStringLiteral(".html");
}

// The text of a multi-line box with every paragraph and line separator as "\n".
QString PlainText(const QPlainTextEdit* box) {
  // toRawText keeps the document's own separators between blocks, which the replacements turn back
  // into newlines.
  QString text = box->document()->toRawText();
  text.replace(QChar::ParagraphSeparator, u'\n');
  text.replace(QChar::LineSeparator, u'\n');
  return text;
}

}  // namespace

// CustomizeWindowHint with only the title, system menu and close hints asks for a frame with a
// close button but no minimise or maximise button.
MainWindow::MainWindow(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint) {
  setWindowTitle(QStringLiteral("Sumvelov1.1"));
  // A first fixed size at the outer measure; FitFrameAndCentre later shrinks the client area by
  // the frame's margins.
  setFixedSize(kOuterWidth, kOuterHeight);

  // Created in the form's order; positions are client coordinates.
  按钮3_ = MakeButton(this, "按钮3", "例文三 英文", {144, 312, 104, 24});
  按钮2_ = MakeButton(this, "按钮2", "例文二 4千字", {8, 312, 104, 24});
  标签2_ = MakeLabel(this, "标签2", {360, 8, 160, 24});
  摘要_ = MakeButton(this, "摘要", "开始摘要", {613, 8, 96, 24});

  // ReadSelectedIndex hands the engine this box's index, 0 to 3 for the four items.
  组合框1_ = new QComboBox(this);
  组合框1_->setObjectName(QStringLiteral("组合框1"));
  组合框1_->setEditable(false);
  组合框1_->addItems({"<200字", "<300字", "<400字", "<500字"});
  组合框1_->setCurrentIndex(0);
  组合框1_->setGeometry(530, 10, 80, 20);

  标签4_ = MakeLabel(this, "标签4", {472, 496, 240, 24});
  QFont infoFont;
  infoFont.setFamilies(kInfoFamilies);
  infoFont.setPixelSize(12);
  标签4_->setFont(infoFont);
  标签4_->setText(FromUtf8(samples::InfoLabelText()));

  标签3_ = MakeLabel(this, "标签3", {9, 497, 471, 24});
  标签3_->setEnabled(false);
  // Disabled, yet it carries the keywords: a darker grey than the default keeps them legible.
  QPalette keywordColours = 标签3_->palette();
  keywordColours.setColor(QPalette::Disabled, QPalette::WindowText, QColor(96, 96, 96));
  标签3_->setPalette(keywordColours);
  按钮1_ = MakeButton(this, "按钮1", "清空", {304, 8, 48, 24});
  标签1_ = MakeLabel(this, "标签1", {544, 8, 56, 24});

  标题框_ = new QLineEdit(this);
  标题框_->setObjectName(QStringLiteral("标题框"));
  标题框_->setGeometry(8, 8, 288, 24);

  编辑框1_ = MakeTextBox(this, "编辑框1", {8, 344, 704, 152});
  编辑框1_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  QFont summaryFont;
  summaryFont.setFamilies(kSummaryFamilies);
  summaryFont.setPixelSize(14);
  summaryFont.setWeight(QFont::Normal);
  编辑框1_->setFont(summaryFont);
  QPalette summaryColours = 编辑框1_->palette();
  summaryColours.setColor(QPalette::Text, QColor(128, 0, 0));
  编辑框1_->setPalette(summaryColours);

  内容框_ = MakeTextBox(this, "内容框", {8, 40, 704, 264});
  内容框_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  // The filter sits on the viewport, where a QPlainTextEdit receives its drag and drop events;
  // eventFilter handles them.
  内容框_->viewport()->installEventFilter(this);

  // Keyboard focus follows the layout: the top row left to right, the body, the sample
  // buttons, the summary.
  setTabOrder(标题框_, 按钮1_);
  setTabOrder(按钮1_, 组合框1_);
  setTabOrder(组合框1_, 摘要_);
  setTabOrder(摘要_, 内容框_);
  setTabOrder(内容框_, 按钮2_);
  setTabOrder(按钮2_, 按钮3_);
  setTabOrder(按钮3_, 编辑框1_);

  connect(摘要_, &QPushButton::clicked, this, &MainWindow::Summarize);
  connect(按钮2_, &QPushButton::clicked, this, &MainWindow::LoadSampleTwo);
  connect(按钮3_, &QPushButton::clicked, this, &MainWindow::LoadSampleThree);
  connect(按钮1_, &QPushButton::clicked, this, &MainWindow::ClearFields);

  // Marks belong to the text they were made for: any change of the body removes them.
  connect(内容框_, &QPlainTextEdit::textChanged, this, &MainWindow::ClearMarks);

  saveAction_ = new QAction(QStringLiteral("另存为网页…"), this);
  saveAction_->setObjectName(QStringLiteral("另存为网页"));
  saveAction_->setShortcut(QKeySequence::Save);
  saveAction_->setShortcutContext(Qt::WindowShortcut);
  // Stays disabled until MarkRun has filled lastPage_; as a window action with WindowShortcut, the
  // Save key works from any control of the window.
  saveAction_->setEnabled(false);
  addAction(saveAction_);
  connect(saveAction_, &QAction::triggered, this, [this] { SaveAsWebPage(); });
  编辑框1_->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(编辑框1_, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
    // The caller owns the menu; the unique_ptr deletes it once exec returns.
    std::unique_ptr<QMenu> menu(SummaryContextMenu());
    menu->exec(编辑框1_->viewport()->mapToGlobal(at));
  });
  // SaveAsWebPage asks for a path only through this member.
  chooseSaveFile_ = [this](const QString& suggested) {
    return QFileDialog::getSaveFileName(this, QStringLiteral("另存为网页"), suggested,
                                        QStringLiteral("网页 (*.html *.htm)"));
  };

  const samples::Article& article = samples::DefaultArticle();
  WriteControlText(Control::标题框, encoding::TitleToEngine(article.headline));
  WriteControlText(Control::内容框, encoding::BodyToEngine(article.body));
  WriteControlText(Control::标签3, InitialKeywordCaption());
  FitFrameAndCentre();
}

MainWindow::~MainWindow() = default;

void MainWindow::Summarize() {
  // workspace_.running guards against a second run starting while the first is still in progress.
  if (closed_ || workspace_.running) return;  // a press during a run is ignored
  ClearMarks();
  ForgetRun();
  // Kept so that a body edited while the run was going on is detected afterwards.
  const ByteText body = ReadControlText(Control::内容框);
  std::optional<TextLanguage> language;
  try {
    language = sumvelo::Summarize(workspace_);
  } catch (const RunAbandoned&) {
    return;  // the window was closed under the run; the program is ending
  }
  // Marks are made only for a finished run on a window still open whose body is still the text the
  // run read; otherwise the spans would not fit what is shown.
  if (!language || closed_ || ReadControlText(Control::内容框) != body) return;
  lastPage_ = {};
  lastPage_.language = *language == TextLanguage::Chinese   ? "chinese"
                       : *language == TextLanguage::English ? "english"
                                                            : "neither";
  MarkRun(body);
}

void MainWindow::MarkRun(const ByteText& body) {
  // Every control is read as it is shown now, after the run, so the saved page holds what the user
  // sees.
  const QString shown = ShownText(Control::内容框);
  lastPage_.title = ToUtf8(ShownText(Control::标题框));
  lastPage_.body = ToUtf8(shown);
  lastPage_.summary = ToUtf8(ShownText(Control::编辑框1));
  lastPage_.keywordLine = ToUtf8(ShownText(Control::标签3));
  lastPage_.statsLine = ToUtf8(ShownText(Control::标签2));

  // Code point k of the body starts at QString index at[k] (a character outside the BMP takes
  // two); a paragraph break is one code point and one position of the document.
  std::vector<int> at;
  for (int i = 0; i < shown.size(); ++i) {
    if (!shown[i].isLowSurrogate()) at.push_back(i);
  }
  // The end position, so that a span ending at the last code point maps to shown.size().
  at.push_back(static_cast<int>(shown.size()));
  // The spans are used as code-point indexes into `at`, one per row of the sentence table, with no
  // value for a sentence that could not be placed.
  const auto spans = ToCallerSpans(body, lastPage_.body, SentenceSpans(body, workspace_.sentenceTable));
  const int chosen = workspace_.selectionTable.RowCount();
  QList<QTextEdit::ExtraSelection> marks;
  auto mark = [&](int from, int to, const QTextCharFormat& format) {
    QTextCursor cursor(内容框_->document());
    cursor.setPosition(from);
    cursor.setPosition(to, QTextCursor::KeepAnchor);
    marks.append({cursor, format});
  };
  for (int row = 0; row < workspace_.sentenceTable.RowCount(); ++row) {
    const auto& span = spans[static_cast<std::size_t>(row)];
    // Column 1 holds the sentence's rank; only ranks 1 to the number of selected rows are marked,
    // so with 3 selected a rank of 4 or 0 is skipped, as is a span that would index past `at`.
    const int rank = TextToInteger(workspace_.sentenceTable.CellView(row, 1));
    if (!span || rank < 1 || rank > chosen || span->end >= static_cast<long long>(at.size())) {
      continue;
    }
    lastPage_.chosen.push_back({span->start, span->end, rank});
    mark(at[static_cast<std::size_t>(span->start)], at[static_cast<std::size_t>(span->end)],
         ChosenFormat());
  }
  // Each keyword is searched case-insensitively through the whole body, every search resuming just
  // past the previous match; a keyword inside a chosen sentence carries both marks.
  for (const std::string& term : html::ShownKeywords(lastPage_.keywordLine)) {
    const QString word = FromUtf8(term);
    for (qsizetype i = shown.indexOf(word, 0, Qt::CaseInsensitive); i >= 0;
         i = shown.indexOf(word, i + word.size(), Qt::CaseInsensitive)) {
      mark(static_cast<int>(i), static_cast<int>(i + word.size()), KeywordFormat());
    }
  }
  // Sentence marks come first in the list, each with a background brush, keyword marks after them.
  内容框_->setExtraSelections(marks);
  saveAction_->setEnabled(true);
}

void MainWindow::ClearMarks() {
  // Called on every change of the body, so the check skips the call when nothing is marked.
  if (!内容框_->extraSelections().isEmpty()) 内容框_->setExtraSelections({});
}

void MainWindow::ForgetRun() {
  if (saveAction_) saveAction_->setEnabled(false);
}

QMenu* MainWindow::SummaryContextMenu() {
  // Qt's own edit menu for the box, with the save action added below a separator.
  QMenu* menu = 编辑框1_->createStandardContextMenu();
  menu->addSeparator();
  menu->addAction(saveAction_);
  return menu;
}

bool MainWindow::SaveAsWebPage() {
  // Guards the shortcut too: before a run, or after ForgetRun, nothing is saved.
  if (!saveAction_->isEnabled()) return false;
  // The suggested name comes from the title at the time of the run, not the current title.
  const QString path = chooseSaveFile_(FileNameFor(FromUtf8(lastPage_.title)));
  if (path.isEmpty()) return false;
  const std::string page = html::HtmlPage(lastPage_);
  QFile file(path);
  // The file is truncated on opening; a short write counts as a failure just like a refused open.
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
      file.write(page.data(), static_cast<qint64>(page.size())) !=
          static_cast<qint64>(page.size())) {
    QMessageBox::warning(this, QStringLiteral("无法保存网页"),
                         QStringLiteral("无法写入“%1”：%2")
                             .arg(QFileInfo(path).fileName(), file.errorString()));
    return false;
  }
  return true;
}

void MainWindow::LoadSampleTwo() {
  const samples::Article& article = samples::SampleTwo();
  WriteControlText(Control::标题框, encoding::TitleToEngine(article.headline));
  // Only the summary box is emptied besides the new title and body; the labels keep their text
  // until the next run.
  WriteControlText(Control::编辑框1, ByteText());
  WriteControlText(Control::内容框, encoding::BodyToEngine(article.body));
}

void MainWindow::LoadSampleThree() {
  const samples::Article& article = samples::SampleThree();
  WriteControlText(Control::标题框, encoding::TitleToEngine(article.headline));
  WriteControlText(Control::内容框, encoding::BodyToEngine(article.body));
  WriteControlText(Control::编辑框1, ByteText());
}

void MainWindow::ClearFields() {
  ClearMarks();
  ForgetRun();
  // The combo box keeps its choice; each control records empty bytes as its last write.
  for (Control c : {Control::内容框, Control::编辑框1, Control::标题框, Control::标签1,
                    Control::标签2, Control::标签3}) {
    WriteControlText(c, ByteText());
  }
}

bool MainWindow::LoadBodyFile(const QString& path) {
  const QString name = QFileInfo(path).fileName();
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    QMessageBox::warning(this, QStringLiteral("无法打开文件"),
                         QStringLiteral("无法读取“%1”：%2").arg(name, file.errorString()));
    return false;
  }
  const std::string bytes = file.readAll().toStdString();

  // The encoding is told from the bytes as the command line's --encoding auto tells it.
  std::string utf8;
  bool isText = false;
  const encoding::Detection detected = encoding::DetectEncoding(bytes);
  // NUL bytes disqualify GB18030 and UTF-8 texts but not UTF-16, where zero bytes are ordinary.
  const bool noNul = bytes.find('\0') == std::string::npos;
  if (detected.encoding == encoding::TextEncoding::Utf16Le ||
      detected.encoding == encoding::TextEncoding::Utf16Be) {
    const bool bigEndian = detected.encoding == encoding::TextEncoding::Utf16Be;
    // A true result from Utf16ToUtf8 is taken here as a failed conversion.
    isText = !encoding::Utf16ToUtf8(bytes, bigEndian, utf8);
  } else if (detected.encoding == encoding::TextEncoding::Gb18030) {
    isText = noNul && !encoding::FindInvalidGb18030(bytes);
    if (isText) utf8 = encoding::Gb18030ToUtf8(bytes);
  } else if (detected.encoding) {  // UTF-8, with or without its byte-order mark
    isText = noNul && !encoding::FindInvalidUtf8(bytes);
    if (isText) utf8 = bytes;
  }
  // On any failure the body box keeps its text and the method returns false after the warning.
  if (!isText) {
    QMessageBox::warning(
        this, QStringLiteral("无法载入文件"),
        QStringLiteral("“%1”既不是 UTF-8 或带字节序标记的 UTF-16 文本，也不是 GBK/GB18030 "
                       "文本，未载入。内容框保持原样。")
            .arg(name));
    return false;
  }
  WriteControlText(Control::内容框, encoding::BodyToEngine(utf8));
  return true;
}

QString MainWindow::ShownText(Control c) const {
  switch (c) {
    case Control::内容框: return PlainText(内容框_);
    case Control::编辑框1: return PlainText(编辑框1_);
    case Control::标题框: return 标题框_->text();
    case Control::标签1: return 标签1_->text();
    case Control::标签2: return 标签2_->text();
    case Control::标签3: return 标签3_->text();
  }
  return {};
}

void MainWindow::SetShownText(Control c, const QString& text) {
  switch (c) {
    case Control::内容框: 内容框_->setPlainText(text); break;
    case Control::编辑框1: 编辑框1_->setPlainText(text); break;
    case Control::标题框: 标题框_->setText(text); break;
    case Control::标签1: 标签1_->setText(text); break;
    case Control::标签2: 标签2_->setText(text); break;
    case Control::标签3: 标签3_->setText(text); break;
  }
}

ByteText MainWindow::ReadControlText(Control c) {
  const QString shown = ShownText(c);
  const Written& last = written_[static_cast<int>(c)];
  // When the control still shows exactly what the last write produced, the bytes written are
  // returned unchanged, so a round trip through UTF-8 cannot alter them; otherwise the shown text
  // is converted anew, the title one way and every other control another.
  if (last.valid && last.shown == shown) return last.bytes;
  const std::string utf8 = ToUtf8(shown);
  return c == Control::标题框 ? encoding::TitleToEngine(utf8) : encoding::BodyToEngine(utf8);
}

void MainWindow::WriteControlText(Control c, const ByteText& text) {
  SetShownText(c, FromUtf8(encoding::FromEngine(text)));
  // What the widget shows after the write is recorded, not the input, so the comparison in
  // ReadControlText is against what the widget really holds.
  written_[static_cast<int>(c)] = {true, ShownText(c), text};
}

int MainWindow::ReadSelectedIndex() { return 组合框1_->currentIndex(); }

void MainWindow::ProcessPendingEvents() {
  // Events are processed only while the window is open; a close before or during this call ends
  // the run through RunAbandoned.
  if (!closed_) QCoreApplication::processEvents(QEventLoop::AllEvents);
  if (closed_) throw RunAbandoned();
}

void MainWindow::closeEvent(QCloseEvent* event) {
  // Accepting lets the window close at once; a run still going learns of it through closed_.
  closed_ = true;
  event->accept();
}

void MainWindow::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  FitFrameAndCentre();
  // A window manager reports its frame only once the window is mapped.
  QTimer::singleShot(0, this, [this] {
    FitFrameAndCentre();
    frameFitted_ = true;
  });
}

// FitFrameAndCentre sizes the client area so that client and frame together measure
// kOuterWidth × kOuterHeight, and, until the window has settled after its first showing,
// centres the frame on the screen.
void MainWindow::FitFrameAndCentre() {
  // Example: a frame 16 pixels wider and 39 taller than the client gives a client of kOuterWidth −
  // 16 by kOuterHeight − 39.
  const QSize margins = frameGeometry().size() - size();
  const QSize client(kOuterWidth - margins.width(), kOuterHeight - margins.height());
  // Resizes only on a change, so repeated calls cost nothing once the size is right.
  if (client != size()) setFixedSize(client);
  if (frameFitted_) return;
  const QScreen* s = screen();
  if (s == nullptr) return;
  const QRect area = s->availableGeometry();
  const QSize outer = frameGeometry().size();
  move(area.x() + (area.width() - outer.width()) / 2,
       area.y() + (area.height() - outer.height()) / 2);
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
  if (watched != 内容框_->viewport()) return QWidget::eventFilter(watched, event);
  // Only the first URL of a drag counts, and only when it names a local file.
  auto localFile = [](const QMimeData* data) -> QString {
    if (data == nullptr || !data->hasUrls() || data->urls().isEmpty()) return {};
    const QUrl url = data->urls().first();
    return url.isLocalFile() ? url.toLocalFile() : QString();
  };
  switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
      auto* drag = static_cast<QDropEvent*>(event);
      // Returning false for any other drag leaves it to the text box's own handling, such as
      // dropped text.
      if (localFile(drag->mimeData()).isEmpty()) return false;
      drag->acceptProposedAction();
      return true;
    }
    case QEvent::Drop: {
      auto* drop = static_cast<QDropEvent*>(event);
      const QString path = localFile(drop->mimeData());
      if (path.isEmpty()) return false;
      drop->acceptProposedAction();
      // The result is not needed here: LoadBodyFile has already shown its own warning.
      LoadBodyFile(path);
      return true;
    }
    default:
      return false;
  }
}

}  // namespace sumvelo
