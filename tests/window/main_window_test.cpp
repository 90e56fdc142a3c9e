// The main window against the engine's headless run: start-up state, the four commands, commands
// nested in a run, the text crossing into the engine, file drops, focus and copying.
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <chrono>
#include <functional>
#include <thread>
#include <string>
#include <utility>
#include <vector>

#include "encoding/gb18030.h"
#include "run/summarize.h"
#include "samples/builtin_texts.h"
#include "tests/generated_texts.h"
#include "window/main_window.h"
#include "tests/window/main_window_test.h"

using sumvelo::ByteText;
using sumvelo::Control;

namespace {

// The six controls the engine writes to, in the order mismatches are reported by
// ExpectSameAsHeadless and checked by clearThenSummarizeLeavesAllEmpty.
constexpr Control kAllControls[] = {Control::内容框, Control::标题框, Control::编辑框1,
                                    Control::标签1,  Control::标签2,  Control::标签3};

// Maps each control to the object name the window gives its widget, so the same text serves
// findChild lookups and failure messages.
const char* NameOf(Control c) {
  switch (c) {
    case Control::内容框: return "内容框";
    case Control::标题框: return "标题框";
    case Control::编辑框1: return "编辑框1";
    case Control::标签1: return "标签1";
    case Control::标签2: return "标签2";
    case Control::标签3: return "标签3";
  }
  // Reached only for a value outside the six listed enumerators; it keeps every path returning a
  // name.
  return "?";
}

// Decodes engine bytes the way the window shows them, so on-screen text can be compared with what
// the headless run left.
QString Shown(const ByteText& engineBytes) {
  return QString::fromStdString(sumvelo::encoding::FromEngine(engineBytes));
}

// Space-separated lowercase hex, e.g. the bytes 0x01 0x02 give "01 02"; comparing these instead of
// raw bytes keeps failure messages readable when texts hold non-ASCII bytes.
QString Hex(const ByteText& bytes) {
  return QString::fromLatin1(QByteArray::fromStdString(bytes).toHex(' '));
}

// An article as a user would paste it: headline and body as UTF-8.
struct Article {
  std::string headline;
  std::string body;
};

// Keeps only the headline and body of the generated article.
Article FromGenerated(const sumvelo::test::GeneratedArticle& g) { return {g.headline, g.body}; }

// A Chinese news-like article of about 2,500 bytes (tests/generated_texts.h).
Article ChineseNews() { return FromGenerated(sumvelo::test::ChineseProse(8, 2500)); }
// One long enough for every length limit to matter.
Article LongChineseNews() { return FromGenerated(sumvelo::test::ChineseProse(22, 8000)); }
// An English one of about 3,000 bytes.
Article EnglishNews() { return FromGenerated(sumvelo::test::EnglishProse(1, 3000)); }

// Copies the sample's headline and body into owned strings, so the Article can be reassigned and
// outlives the call.
Article SampleArticle(const sumvelo::samples::Article& a) {
  return {std::string(a.headline), std::string(a.body)};
}

// The window with every write to a control and every event dispatch recorded; a test can run
// something inside the run's first ProcessPendingEvents.
class RecordingWindow : public sumvelo::MainWindow {
 public:
  // Records before forwarding, so `writes` lists every engine write in call order, nested commands
  // included; a paste is absent because it sets the widgets directly.
  void WriteControlText(Control c, const ByteText& text) override {
    writes.emplace_back(c, text);
    MainWindow::WriteControlText(c, text);
  }
  // The hook runs before the base dispatch, so an event it posts (a queued click) is delivered in
  // this same call, inside the run's first chance to handle events.
  void ProcessPendingEvents() override {
    ++eventCalls;
    if (eventCalls == 1 && atFirstEvents) atFirstEvents();
    MainWindow::ProcessPendingEvents();
  }

  // Each engine write as control and bytes; secondSummarizeDuringRunIsIgnored compares it entry by
  // entry with the headless record.
  std::vector<std::pair<Control, ByteText>> writes;
  // Left empty unless a test sets it; run once, at the first dispatch.
  std::function<void()> atFirstEvents;
  // Counts every dispatch, whether or not a run is active.
  int eventCalls = 0;
};

// Aborts the whole test program with qFatal when no widget has that name, instead of letting a
// test dereference null.
template <typename W = QWidget>
W* Child(QWidget& window, const char* name) {
  W* w = window.findChild<W*>(QString::fromUtf8(name));
  if (w == nullptr) qFatal("no control %s", name);
  return w;
}

// A real mouse click, so the clicked handlers run synchronously; a summarize run starts and
// finishes inside this call.
void Click(QWidget& window, const char* name) {
  QTest::mouseClick(Child<QPushButton>(window, name), Qt::LeftButton);
}

// Types `text` into `box`: ASCII from the keyboard, anything else through the input method, the
// way Chinese reaches a box.
void Type(QWidget* box, const QString& text) {
  // One QChar at a time: ASCII goes through key clicks and anything else as an input-method
  // commit, the path Chinese text takes into a box.
  for (QChar ch : text) {
    if (ch.unicode() < 0x80) {
      QTest::keyClicks(box, QString(ch));
    } else {
      QInputMethodEvent commit;
      commit.setCommitString(QString(ch));
      QApplication::sendEvent(box, &commit);
    }
  }
}

// Puts an article into the boxes the way a paste does: straight into the widgets.
void Paste(QWidget& window, const Article& a) {
  // No key events are sent, so no write is recorded and the text arrives as a paste would.
  Child<QLineEdit>(window, "标题框")->setText(QString::fromStdString(a.headline));
  Child<QPlainTextEdit>(window, "内容框")->setPlainText(QString::fromStdString(a.body));
}

// The same commands on the headless controls, for the expected outcome of nested clicks.
enum class Command { None, ClearFields, LoadSampleTwo, LoadSampleThree };

// Replays a command on the headless controls with the writes in the same order as the window's
// handlers, as commandsWriteInOrder checks, so nested runs can be compared write for write.
void RunHeadless(sumvelo::Controls& c, Command command) {
  using sumvelo::encoding::BodyToEngine;
  using sumvelo::encoding::TitleToEngine;
  switch (command) {
    case Command::None: break;
    case Command::ClearFields:
      // Same order as the 清空 row of commandsWriteInOrder_data.
      for (Control k : {Control::内容框, Control::编辑框1, Control::标题框, Control::标签1,
                        Control::标签2, Control::标签3}) {
        c.WriteControlText(k, "");
      }
      break;
    case Command::LoadSampleTwo:
      c.WriteControlText(Control::标题框, TitleToEngine(sumvelo::samples::SampleTwo().headline));
      c.WriteControlText(Control::编辑框1, "");
      c.WriteControlText(Control::内容框, BodyToEngine(sumvelo::samples::SampleTwo().body));
      break;
    case Command::LoadSampleThree:
      c.WriteControlText(Control::标题框, TitleToEngine(sumvelo::samples::SampleThree().headline));
      c.WriteControlText(Control::内容框, BodyToEngine(sumvelo::samples::SampleThree().body));
      c.WriteControlText(Control::编辑框1, "");
      break;
  }
}

// The engine lets the window handle events at most every 30 ms. Waiting longer than that after
// the last dispatch (or the workspace's creation) makes the run's first chance to dispatch
// events a real one, in the window and in the headless run alike.
constexpr int kPastYieldInterval = 40;
// Used before a click whose run must dispatch events at its first chance; HeadlessRun sleeps the
// same 40 ms for nested commands.
void WaitPastYieldInterval() { QTest::qWait(kPastYieldInterval); }

// Headless controls that keep a record of every write.
class RecordingHeadless : public sumvelo::HeadlessControls {
 public:
  // Only writes made while `recording` is set are kept, so the setup writes in HeadlessRun are
  // left out and the list holds the run's writes alone.
  void WriteControlText(Control c, const ByteText& text) override {
    if (recording) writes.emplace_back(c, text);
    HeadlessControls::WriteControlText(c, text);
  }
  // Set by HeadlessRun for the duration of Summarize only.
  bool recording = false;
  std::vector<std::pair<Control, ByteText>> writes;
};

// The engine's headless run on the same GB18030 texts, with `nested` run inside its first
// ProcessPendingEvents.
struct Headless {
  // Holds every control's final text and, after the run, the writes made during it.
  RecordingHeadless controls;
  // Summarize's result, compared with the expected language in summarizeMatchesHeadless.
  std::optional<sumvelo::TextLanguage> language;
};

// Runs the engine without a window on the bytes the window would read: headline and body pass
// through the same encoders, and `index` is the length choice, 0 to 3.
std::unique_ptr<Headless> HeadlessRun(const Article& a, int index,
                                      Command nested = Command::None) {
  auto h = std::make_unique<Headless>();
  // Written before recording starts, so these setup writes do not appear in `writes`.
  h->controls.WriteControlText(Control::标题框, sumvelo::encoding::TitleToEngine(a.headline));
  h->controls.WriteControlText(Control::内容框, sumvelo::encoding::BodyToEngine(a.body));
  h->controls.SetSelectedIndex(index);
  // The hook captures this local by reference; clearing the hook before return keeps it from
  // outliving `calls`.
  int calls = 0;
  h->controls.SetEventHook([&calls, nested](sumvelo::HeadlessControls& c) {
    if (++calls == 1) RunHeadless(c, nested);
  });
  // The workspace is created only after the inputs are in place; its creation starts the yield
  // interval.
  sumvelo::Workspace ws(h->controls);
  // Only a nested command needs the first dispatch to be a real one, matching the
  // WaitPastYieldInterval the window tests do before clicking.
  if (nested != Command::None) {
    std::this_thread::sleep_for(std::chrono::milliseconds(kPastYieldInterval));
  }
  h->controls.recording = true;
  h->language = sumvelo::Summarize(ws);
  h->controls.recording = false;
  // Dropped here because it refers to `calls`, which ends with this function.
  h->controls.SetEventHook({});
  return h;
}

// Every control of the window holds what the headless run left, as bytes and on screen.
void ExpectSameAsHeadless(RecordingWindow& w, const sumvelo::HeadlessControls& h) {
  // Compares bytes first and stops at the first differing control; each hex dump is cut to 600
  // characters, i.e. 200 bytes at three characters per byte.
  for (Control c : kAllControls) {
    const ByteText got = w.ReadControlText(c);
    const ByteText want = h.Text(c);
    if (got != want) {
      QFAIL(qPrintable(QStringLiteral("%1 differs:\n window   %2\n headless %3")
                           .arg(NameOf(c), Hex(got).left(600), Hex(want).left(600))));
    }
  }
  // Then the on-screen text of the three output controls, so a decoding fault in display is caught
  // even when the stored bytes agree.
  QCOMPARE(Child<QPlainTextEdit>(w, "编辑框1")->toPlainText(), Shown(h.Text(Control::编辑框1)));
  QCOMPARE(Child<QLabel>(w, "标签2")->text(), Shown(h.Text(Control::标签2)));
  QCOMPARE(Child<QLabel>(w, "标签3")->text(), Shown(h.Text(Control::标签3)));
}

// Recognizes the final length line by its fixed pieces, leaving the two counts in it unchecked.
bool IsLengthLine(const QString& s) {
  return s.startsWith(QStringLiteral("原文")) && s.contains(QStringLiteral("字，摘要")) &&
         s.endsWith(QStringLiteral("字"));
}

}  // namespace

// Registers the types so QTest::addColumn and QFETCH can hold them in data rows.
Q_DECLARE_METATYPE(Command)
Q_DECLARE_METATYPE(sumvelo::TextLanguage)


void MainWindowTest::startUpControls_data() {
  QTest::addColumn<QString>("name");
  QTest::addColumn<QString>("kind");
  QTest::addColumn<QRect>("place");
  QTest::addColumn<QString>("text");
  QTest::addColumn<bool>("enabled");

  // The expected start-up texts are the defaults passed through the engine encoding and back, so
  // the boxes show exactly what the engine would read.
  const auto& d = sumvelo::samples::DefaultArticle();
  const QString headline = QString::fromStdString(
      sumvelo::encoding::FromEngine(sumvelo::encoding::TitleToEngine(d.headline)));
  const QString body = QString::fromStdString(
      sumvelo::encoding::FromEngine(sumvelo::encoding::BodyToEngine(d.body)));
  // Built from the view's data and size, so the text need not end with a null byte.
  const QString info = QString::fromUtf8(sumvelo::samples::InfoLabelText().data(),
                                         sumvelo::samples::InfoLabelText().size());
  struct Row {
    const char* name;
    const char* kind;
    QRect place;
    QString text;
    bool enabled;
  };
  // Geometry in the window's client coordinates; 标签3 is the only control expected disabled.
  const Row rows[] = {
      {"按钮3", "QPushButton", {144, 312, 104, 24}, "例文三 英文", true},
      {"按钮2", "QPushButton", {8, 312, 104, 24}, "例文二 4千字", true},
      {"标签2", "QLabel", {360, 8, 160, 24}, "", true},
      {"摘要", "QPushButton", {613, 8, 96, 24}, "开始摘要", true},
      {"组合框1", "QComboBox", {530, 10, 80, 20}, "<200字", true},
      {"标签4", "QLabel", {472, 496, 240, 24}, info, true},
      {"标签3", "QLabel", {9, 497, 471, 24}, "关键词：  ", false},
      {"按钮1", "QPushButton", {304, 8, 48, 24}, "清空", true},
      {"标签1", "QLabel", {544, 8, 56, 24}, "", true},
      {"标题框", "QLineEdit", {8, 8, 288, 24}, headline, true},
      {"编辑框1", "QPlainTextEdit", {8, 344, 704, 152}, "", true},
      {"内容框", "QPlainTextEdit", {8, 40, 704, 264}, body, true},
  };
  // Each control's name doubles as the data tag, so a failure names the control.
  for (const Row& r : rows) {
    QTest::newRow(r.name) << QString::fromUtf8(r.name) << r.kind << r.place << r.text << r.enabled;
  }
}

void MainWindowTest::startUpControls() {
  QFETCH(QString, name);
  QFETCH(QString, kind);
  QFETCH(QRect, place);
  QFETCH(QString, text);
  QFETCH(bool, enabled);

  RecordingWindow w;
  w.show();
  QVERIFY(QTest::qWaitForWindowExposed(&w));
  // findChild matches the object name exactly; a missing control fails here rather than in a cast
  // below.
  QWidget* c = w.findChild<QWidget*>(name);
  QVERIFY(c != nullptr);
  // An exact class name, so a subclass of the expected widget would fail.
  QCOMPARE(c->metaObject()->className(), kind);
  QCOMPARE(c->geometry(), place);
  QCOMPARE(c->isEnabled(), enabled);
  QVERIFY(c->isVisible());

  QString shown;
  // Each kind has its own text accessor; at most one of these casts matches a given widget.
  if (auto* b = qobject_cast<QPushButton*>(c)) shown = b->text();
  if (auto* l = qobject_cast<QLabel*>(c)) {
    shown = l->text();
    QCOMPARE(l->textFormat(), Qt::PlainText);
    QCOMPARE(l->focusPolicy(), Qt::NoFocus);
  }
  if (auto* e = qobject_cast<QLineEdit*>(c)) {
    shown = e->text();
    QVERIFY(!e->isReadOnly());
  }
  if (auto* e = qobject_cast<QPlainTextEdit*>(c)) {
    shown = e->toPlainText();
    QVERIFY(!e->isReadOnly());
    QCOMPARE(e->lineWrapMode(), QPlainTextEdit::WidgetWidth);
    QCOMPARE(e->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    // 内容框 alone keeps a vertical scroll bar always on; the other text boxes never show one.
    QCOMPARE(e->verticalScrollBarPolicy(),
             name == "内容框" ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
  }
  if (auto* box = qobject_cast<QComboBox*>(c)) {
    shown = box->currentText();
    QVERIFY(!box->isEditable());
    // The combo starts on the first of the four length items.
    QCOMPARE(box->currentIndex(), 0);
    QStringList items;
    for (int i = 0; i < box->count(); ++i) items << box->itemText(i);
    QCOMPARE(items, (QStringList{"<200字", "<300字", "<400字", "<500字"}));
  }
  QCOMPARE(shown, text);
}

void MainWindowTest::startUpWindow() {
  RecordingWindow w;
  w.show();
  QVERIFY(QTest::qWaitForWindowExposed(&w));
  // Waits after exposure so the frame geometry measured below is the settled one.
  QTest::qWait(20);  // lets the window settle its frame after the first showing

  QCOMPARE(w.windowTitle(), QStringLiteral("Sumvelov1.1"));
  // Frame geometry includes the title bar and borders; equal minimum and maximum sizes mean the
  // user cannot resize.
  QCOMPARE(w.frameGeometry().size(), QSize(722, 549));
  QCOMPARE(w.minimumSize(), w.maximumSize());
  const QRect area = w.screen()->availableGeometry();
  // A one-pixel tolerance allows for rounding when centring an odd difference.
  QVERIFY2(qAbs(w.frameGeometry().center().x() - area.center().x()) <= 1 &&
               qAbs(w.frameGeometry().center().y() - area.center().y()) <= 1,
           "the window opens centred on the screen");
  const Qt::WindowFlags flags = w.windowFlags();
  QVERIFY(flags.testFlag(Qt::WindowCloseButtonHint));
  QVERIFY(flags.testFlag(Qt::WindowTitleHint));
  QVERIFY(!flags.testFlag(Qt::WindowMinimizeButtonHint));
  QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));

  // Every control lies inside the client area.
  for (QWidget* c : w.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    // Only direct children are checked, so widgets inside a control's own parts are not counted.
    QVERIFY2(w.rect().contains(c->geometry()), qPrintable(c->objectName()));
  }

  // Reads of a fresh window give the start-up texts as the engine sees them.
  const auto& d = sumvelo::samples::DefaultArticle();
  // A fresh window reads back the defaults as engine bytes, before any command has run.
  QCOMPARE(w.ReadControlText(Control::标题框), sumvelo::encoding::TitleToEngine(d.headline));
  QCOMPARE(w.ReadControlText(Control::内容框), sumvelo::encoding::BodyToEngine(d.body));
  QCOMPARE(w.ReadControlText(Control::标签3), sumvelo::InitialKeywordCaption());
  for (Control c : {Control::编辑框1, Control::标签1, Control::标签2}) {
    QCOMPARE(w.ReadControlText(c), ByteText());
  }
  // The length choice starts at index 0, the same index the default headless runs use.
  QCOMPARE(w.ReadSelectedIndex(), 0);
}

void MainWindowTest::startUpFonts() {
  RecordingWindow w;
  auto* summary = Child<QPlainTextEdit>(w, "编辑框1");
  QCOMPARE(summary->font().families().value(0), QStringLiteral("宋体"));
  QCOMPARE(summary->font().pixelSize(), 14);
  QCOMPARE(summary->font().weight(), QFont::Normal);
  QCOMPARE(summary->palette().color(QPalette::Active, QPalette::Text), QColor(128, 0, 0));
  QCOMPARE(summary->palette().color(QPalette::Inactive, QPalette::Text), QColor(128, 0, 0));

  auto* info = Child<QLabel>(w, "标签4");
  QCOMPARE(info->font().families().value(0), QStringLiteral("Arial"));
  QCOMPARE(info->font().pixelSize(), 12);

  // Where Songti is missing, an installed Chinese font draws the summary.
  const QString used = QFontInfo(summary->font()).family();
  const QStringList chinese = {"宋体", "SimSun", "Noto Serif CJK SC", "Noto Sans CJK SC",
                               "WenQuanYi Micro Hei"};
  QVERIFY2(chinese.contains(used), qPrintable("summary drawn with " + used));
  // Checks that the font in use has a glyph for a Chinese character, not just a Chinese family
  // name.
  QVERIFY(QFontMetrics(summary->font()).inFont(QChar(u'摘')));
}

void MainWindowTest::commandsWriteInOrder_data() {
  QTest::addColumn<QString>("button");
  QTest::addColumn<QList<int>>("order");
  // Controls are stored as ints because the data column is a QList<int>.
  auto order = [](std::initializer_list<Control> cs) {
    QList<int> l;
    for (Control c : cs) l << static_cast<int>(c);
    return l;
  };
  QTest::newRow("例文二") << "按钮2" << order({Control::标题框, Control::编辑框1, Control::内容框});
  QTest::newRow("例文三") << "按钮3" << order({Control::标题框, Control::内容框, Control::编辑框1});
  QTest::newRow("清空") << "按钮1"
                      << order({Control::内容框, Control::编辑框1, Control::标题框, Control::标签1,
                                Control::标签2, Control::标签3});
}

void MainWindowTest::commandsWriteInOrder() {
  QFETCH(QString, button);
  QFETCH(QList<int>, order);
  RecordingWindow w;
  // The window need not be shown: the click runs the handler and its writes straight away.
  Click(w, button.toUtf8().constData());
  QList<int> got;
  for (const auto& [c, text] : w.writes) got << static_cast<int>(c);
  QCOMPARE(got, order);

  // What was written is what the controls now hold.
  using sumvelo::encoding::BodyToEngine;
  using sumvelo::encoding::TitleToEngine;
  // Null for 清空, whose expected texts are all empty.
  const sumvelo::samples::Article* sample = button == "按钮2"   ? &sumvelo::samples::SampleTwo()
                                            : button == "按钮3" ? &sumvelo::samples::SampleThree()
                                                                : nullptr;
  QCOMPARE(w.ReadControlText(Control::标题框),
           sample ? TitleToEngine(sample->headline) : ByteText());
  QCOMPARE(w.ReadControlText(Control::内容框), sample ? BodyToEngine(sample->body) : ByteText());
  QCOMPARE(w.ReadControlText(Control::编辑框1), ByteText());
  // The body on screen equals the sample's UTF-8 body, so the trip into engine bytes and back
  // loses nothing.
  QCOMPARE(Child<QPlainTextEdit>(w, "内容框")->toPlainText(),
           sample ? QString::fromUtf8(sample->body.data(), sample->body.size()) : QString());
}

void MainWindowTest::summarizeMatchesHeadless_data() {
  QTest::addColumn<QString>("button");  // empty: summarize what the boxes hold
  QTest::addColumn<bool>("paste");
  QTest::addColumn<QString>("pasted");  // which article is pasted
  QTest::addColumn<sumvelo::TextLanguage>("language");
  using L = sumvelo::TextLanguage;
  QTest::newRow("default article") << "" << false << "" << L::Chinese;
  QTest::newRow("例文二") << "按钮2" << false << "" << L::Chinese;
  QTest::newRow("例文三") << "按钮3" << false << "" << L::English;
  QTest::newRow("pasted Chinese") << "" << true << "Chinese" << L::Chinese;
  QTest::newRow("pasted English") << "" << true << "English" << L::English;
  QTest::newRow("pasted sample two") << "" << true << "sample two" << L::Chinese;
}

void MainWindowTest::summarizeMatchesHeadless() {
  QFETCH(QString, button);
  QFETCH(bool, paste);
  QFETCH(QString, pasted);
  QFETCH(sumvelo::TextLanguage, language);

  // The default article, replaced by a sample when a button is clicked and by the pasted article
  // when `paste` is set.
  Article a = SampleArticle(sumvelo::samples::DefaultArticle());
  if (button == "按钮2") a = SampleArticle(sumvelo::samples::SampleTwo());
  if (button == "按钮3") a = SampleArticle(sumvelo::samples::SampleThree());
  if (paste) {
    a = pasted == "Chinese"   ? ChineseNews()
        : pasted == "English" ? EnglishNews()
                              : SampleArticle(sumvelo::samples::SampleTwo());
  }
  QVERIFY2(!a.body.empty(), "the article has a body");
  // The headless run's own checks come first, so a fault in the engine is told apart from a
  // difference in the window.
  const auto h = HeadlessRun(a, 0);
  QCOMPARE(h->language, std::optional(language));
  QVERIFY2(!h->controls.Text(Control::编辑框1).empty(), "the engine writes a summary");

  RecordingWindow w;
  // The click loads a sample before any paste; in the pasted rows no button is clicked.
  if (!button.isEmpty()) Click(w, button.toUtf8().constData());
  if (paste) Paste(w, a);
  Click(w, "摘要");
  ExpectSameAsHeadless(w, h->controls);
  QVERIFY(IsLengthLine(Child<QLabel>(w, "标签2")->text()));
  QVERIFY(Child<QLabel>(w, "标签3")->text().startsWith(QStringLiteral("关键词：")));

  // The tables persist between runs; a second press on the same body gives the same lines.
  Click(w, "摘要");
  // Both presses must give the headless result; a difference here means state from the first run
  // leaked into the second.
  ExpectSameAsHeadless(w, h->controls);
}

// Loading a sample clears the summary box but leaves the length line and keyword line of the
// previous run.
void MainWindowTest::samplesKeepLabelsOfLastRun() {
  RecordingWindow w;
  Paste(w, ChineseNews());
  Click(w, "摘要");
  const QString stats = Child<QLabel>(w, "标签2")->text();
  const QString keywords = Child<QLabel>(w, "标签3")->text();
  QVERIFY(IsLengthLine(stats));
  for (const char* button : {"按钮2", "按钮3"}) {
    Click(w, button);
    QCOMPARE(Child<QPlainTextEdit>(w, "编辑框1")->toPlainText(), QString());
    QCOMPARE(Child<QLabel>(w, "标签2")->text(), stats);
    QCOMPARE(Child<QLabel>(w, "标签3")->text(), keywords);
  }
}

// After 清空, a run on the empty boxes writes nothing back into any control, labels included.
void MainWindowTest::clearThenSummarizeLeavesAllEmpty() {
  RecordingWindow w;
  Paste(w, ChineseNews());
  Click(w, "摘要");  // a run first, so that there is something to clear
  QVERIFY(!Child<QLabel>(w, "标签2")->text().isEmpty());
  Click(w, "按钮1");
  Click(w, "摘要");
  for (Control c : kAllControls) {
    QVERIFY2(w.ReadControlText(c).empty(), NameOf(c));
  }
  for (const char* name : {"标签1", "标签2", "标签3"}) {
    QVERIFY2(Child<QLabel>(w, name)->text().isEmpty(), name);
  }
  QVERIFY(Child<QLineEdit>(w, "标题框")->text().isEmpty());
  QVERIFY(Child<QPlainTextEdit>(w, "内容框")->toPlainText().isEmpty());
  QVERIFY(Child<QPlainTextEdit>(w, "编辑框1")->toPlainText().isEmpty());
}

void MainWindowTest::lengthChoiceReachesEngine() {
  const Article a = LongChineseNews();
  RecordingWindow w;
  Paste(w, a);
  auto* combo = Child<QComboBox>(w, "组合框1");
  std::vector<ByteText> summaries;
  for (int index = 0; index < 4; ++index) {
    // Picked as a user does: from the keyboard, one item further down.
    if (index > 0) {
      combo->setFocus();
      QTest::keyClick(combo, Qt::Key_Down);
    }
    QCOMPARE(combo->currentIndex(), index);
    QCOMPARE(w.ReadSelectedIndex(), index);
    Click(w, "摘要");
    const auto h = HeadlessRun(a, index);
    ExpectSameAsHeadless(w, h->controls);
    const ByteText summary = w.ReadControlText(Control::编辑框1);
    // The summary's byte count stays within the limit for the choice: 400 bytes for index 0 up to
    // 1000 for index 3.
    QVERIFY(static_cast<int>(summary.size()) <= 2 * (200 + 100 * index));
    summaries.push_back(summary);
  }
  // Meaningful only because LongChineseNews is long enough for every limit to bind.
  QVERIFY2(summaries.front().size() < summaries.back().size(),
           "a longer limit gives a longer summary on this article");
}

void MainWindowTest::commandQueuedDuringRun_data() {
  QTest::addColumn<QString>("button");
  QTest::addColumn<Command>("command");
  QTest::newRow("清空") << "按钮1" << Command::ClearFields;
  QTest::newRow("例文二") << "按钮2" << Command::LoadSampleTwo;
  QTest::newRow("例文三") << "按钮3" << Command::LoadSampleThree;
}

// The headless run replays the command at its first dispatch; the window gets a queued click at
// the same point.
void MainWindowTest::commandQueuedDuringRun() {
  QFETCH(QString, button);
  QFETCH(Command, command);
  const Article a = ChineseNews();
  const auto h = HeadlessRun(a, 0, command);

  RecordingWindow w;
  Paste(w, a);
  bool inRun = false, handledInRun = false;
  auto* b = Child<QPushButton>(w, button.toUtf8().constData());
  // Records whether the click arrived while the outer Click was still on the stack.
  QObject::connect(b, &QPushButton::clicked, &w, [&] { handledInRun = inRun; });
  // The click waits in the queue until the run lets the window handle events.
  w.atFirstEvents = [b] { QMetaObject::invokeMethod(b, &QPushButton::click, Qt::QueuedConnection); };
  // Without this wait the run's first dispatch might be skipped and the queued click would arrive
  // after the run.
  WaitPastYieldInterval();
  inRun = true;
  Click(w, "摘要");
  inRun = false;
  QVERIFY2(handledInRun, "the click is handled inside the run");

  // The run completed over what the command left: its summary and keyword line are written
  // over, and the length line counts the body as it is at the end.
  ExpectSameAsHeadless(w, h->controls);
  QVERIFY(!w.ReadControlText(Control::编辑框1).empty());
  const ByteText bodyAtEnd = w.ReadControlText(Control::内容框);
  // Built from the final body and summary sizes, so the length line reflects what the command
  // left, not the text the run started with.
  QCOMPARE(w.ReadControlText(Control::标签2),
           sumvelo::LengthLine(static_cast<int>(bodyAtEnd.size()),
                               static_cast<int>(w.ReadControlText(Control::编辑框1).size())));
  // Clearing empties the body mid-run, so the length line counts zero characters of original text.
  if (command == Command::ClearFields) {
    QVERIFY(bodyAtEnd.empty());
    QVERIFY(Child<QLabel>(w, "标签2")->text().startsWith(QStringLiteral("原文0字，摘要")));
  }
}

// A second press queued inside a run is handled but must start no second run.
void MainWindowTest::secondSummarizeDuringRunIsIgnored() {
  const Article a = ChineseNews();
  const auto h = HeadlessRun(a, 0);

  RecordingWindow w;
  Paste(w, a);
  bool inRun = false;
  int pressesInRun = 0;
  auto* summarize = Child<QPushButton>(w, "摘要");
  // Counts only presses delivered while the outer Click is in progress.
  QObject::connect(summarize, &QPushButton::clicked, &w, [&] { pressesInRun += inRun ? 1 : 0; });
  w.atFirstEvents = [summarize] {
    QMetaObject::invokeMethod(summarize, &QPushButton::click, Qt::QueuedConnection);
  };
  WaitPastYieldInterval();
  inRun = true;
  Click(w, "摘要");
  inRun = false;
  // Both presses reached the button, yet the writes below match a single run.
  QCOMPARE(pressesInRun, 2);  // the outer press and the one queued inside the run

  // Only one run wrote: the window saw the very writes of one headless run, in order.
  QCOMPARE(w.writes.size(), h->controls.writes.size());
  for (std::size_t i = 0; i < w.writes.size(); ++i) {
    // Compared by name and hex so a mismatch message is readable.
    QCOMPARE(NameOf(w.writes[i].first), NameOf(h->controls.writes[i].first));
    QCOMPARE(Hex(w.writes[i].second), Hex(h->controls.writes[i].second));
  }
  ExpectSameAsHeadless(w, h->controls);
}

void MainWindowTest::progressShownDuringRun_data() {
  QTest::addColumn<bool>("chinese");
  QTest::newRow("Chinese") << true;
  QTest::newRow("English") << false;
}

void MainWindowTest::progressShownDuringRun() {
  QFETCH(bool, chinese);
  RecordingWindow w;
  w.show();
  QVERIFY(QTest::qWaitForWindowExposed(&w));
  Paste(w, chinese ? ChineseNews() : EnglishNews());
  Click(w, "摘要");

  // Progress texts, a whole number and "%", precede the length line.
  QStringList stats;
  // Collects every write to 标签2 in order: progress texts, then the final length line.
  for (const auto& [c, text] : w.writes) {
    if (c == Control::标签2) stats << Shown(text);
  }
  QVERIFY(stats.size() >= 2);
  QVERIFY(IsLengthLine(stats.last()));
  // Every entry but the last must be a whole percentage, e.g. "37%" with the sign removed gives
  // 37, within 0 to 100.
  for (int i = 0; i + 1 < stats.size(); ++i) {
    const QString& p = stats[i];
    bool whole = false;
    const int percent = p.left(p.size() - 1).toInt(&whole);
    QVERIFY2(p.endsWith(u'%') && whole && percent >= 0 && percent <= 100, qPrintable(p));
  }
  // For the Chinese article the last progress text before the length line reports 100%.
  if (chinese) QCOMPARE(stats[stats.size() - 2], QStringLiteral("100%"));

  // A progress text written during a run is painted at the run's next dispatch of events.
  auto* label = Child<QLabel>(w, "标签2");
  int paints = 0;
  QString paintedText;
  // Observes paint events without consuming them, recording the label text at the moment of
  // painting.
  struct PaintSpy : QObject {
    std::function<void()> seen;
    bool eventFilter(QObject*, QEvent* e) override {
      if (e->type() == QEvent::Paint) seen();
      return false;
    }
  } spy;
  spy.seen = [&] {
    ++paints;
    paintedText = label->text();
  };
  label->installEventFilter(&spy);
  // Written outside a run, so the paint seen must come from this single ProcessPendingEvents call.
  w.WriteControlText(Control::标签2, "50%");
  w.ProcessPendingEvents();
  // Removed before `spy` goes out of scope so the label keeps no filter pointing at it.
  label->removeEventFilter(&spy);
  QVERIFY(paints > 0);
  QCOMPARE(paintedText, QStringLiteral("50%"));
}

void MainWindowTest::textCrossesAsGb18030WithCrLf() {
  RecordingWindow w;
  w.show();
  QVERIFY(QTest::qWaitForWindowExposed(&w));
  auto* body = Child<QPlainTextEdit>(w, "内容框");
  body->clear();
  body->setFocus();
  // The first character goes through the input method and the second through the keyboard.
  Type(body, QStringLiteral("的a"));
  QTest::keyClick(body, Qt::Key_Return);
  QTest::keyClicks(body, QStringLiteral("b"));
  QTest::keyClick(body, Qt::Key_Return, Qt::ShiftModifier);  // a line break inside a paragraph
  QTest::keyClicks(body, QStringLiteral("c"));
  QTest::keyClick(body, Qt::Key_Return);
  // Both a paragraph break and a line break inside a paragraph reach the engine as CR LF.
  QCOMPARE(Hex(w.ReadControlText(Control::内容框)), Hex("\xB5\xC4" "a\r\nb\r\nc\r\n"));

  // The title is the text before its first line break.
  Child<QLineEdit>(w, "标题框")->setText(QStringLiteral("头条\n第二行"));
  // Only the text before the title's first line break reaches the engine.
  QCOMPARE(Hex(w.ReadControlText(Control::标题框)), Hex("\xCD\xB7\xCC\xF5"));

  // Engine text comes back with "\n" on screen and reads back unchanged, a character outside
  // GBK (four bytes in GB18030) included.
  const ByteText written = "\xD5\xAA\r\n\x94\x39\xFC\x36";  // 摘, line break, U+1F600
  w.WriteControlText(Control::编辑框1, written);
  // The engine's CR LF shows as a single newline on screen.
  QCOMPARE(Child<QPlainTextEdit>(w, "编辑框1")->toPlainText(), QStringLiteral("摘\n😀"));
  QCOMPARE(Hex(w.ReadControlText(Control::编辑框1)), Hex(written));
  w.WriteControlText(Control::标签2, "100%");
  QCOMPARE(Child<QLabel>(w, "标签2")->text(), QStringLiteral("100%"));

  // A user's edit is seen: typing after the engine's text changes what the engine reads.
  auto* summary = Child<QPlainTextEdit>(w, "编辑框1");
  summary->setFocus();
  // Typing at the end of the engine's text proves reads follow the widget, not the last engine
  // write.
  summary->moveCursor(QTextCursor::End);
  QTest::keyClick(summary, Qt::Key_Return);
  QTest::keyClicks(summary, QStringLiteral("x"));
  QCOMPARE(Hex(w.ReadControlText(Control::编辑框1)), Hex(written + "\r\nx"));

  // A typed body is summarized exactly as the engine does it on the same bytes.
  const Article typed{"", "今天的天气很好。今天的天气很好吗？\n我们的城市今天的天气很好，大家都出门了。"
                          "今天的天气很好的时候，公园里的人很多。"};
  // The body is typed in two parts with a Return key press between, so the line break enters as a
  // user makes it.
  body->clear();
  body->setFocus();
  Type(body, QString::fromStdString(typed.body).section(u'\n', 0, 0));
  QTest::keyClick(body, Qt::Key_Return);
  Type(body, QString::fromStdString(typed.body).section(u'\n', 1));
  // An empty title matches the empty headline of `typed`.
  Child<QLineEdit>(w, "标题框")->clear();
  Click(w, "摘要");
  ExpectSameAsHeadless(w, HeadlessRun(typed, 0)->controls);
}

void MainWindowTest::droppedFileLoadsBody_data() {
  QTest::addColumn<QByteArray>("content");
  QTest::addColumn<QString>("expected");  // empty: refused, the box keeps its text
  const QString zh = QStringLiteral("中文的\n第二行");
  QTest::newRow("UTF-8") << zh.toUtf8() << zh;
  // The byte-order mark is dropped from the loaded text.
  QTest::newRow("UTF-8 with BOM") << ("\xEF\xBB\xBF" + zh.toUtf8()) << zh;
  QTest::newRow("UTF-8 CR LF") << QByteArray("a\r\nb") << "a\nb";
  QTest::newRow("GBK") << QByteArray("\xD6\xD0\xCE\xC4\xB5\xC4\n\xB5\xDA\xB6\xFE\xD0\xD0") << zh;
  QTest::newRow("GB18030 four-byte") << QByteArray("\xB5\xC4\x94\x39\xFC\x36")
                                     << QStringLiteral("的😀");
  // Rows with an empty expected text are refused: the box keeps its text and a warning names the
  // file and both encodings.
  QTest::newRow("neither") << QByteArray("abc\xFF\xFE") << "";
  QTest::newRow("zero bytes (UTF-16 without a byte-order mark)") << QByteArray("a\0b\0", 4) << "";
  // UTF-16 with its byte-order mark, both byte orders: 中文的 LF 第二行.
  QTest::newRow("UTF-16 LE") << QByteArray("\xFF\xFE\x2D\x4E\x87\x65\x84\x76\x0A\x00"
                                           "\x2C\x7B\x8C\x4E\x4C\x88", 16) << zh;
  QTest::newRow("UTF-16 BE") << QByteArray("\xFE\xFF\x4E\x2D\x65\x87\x76\x84\x00\x0A"
                                           "\x7B\x2C\x4E\x8C\x88\x4C", 16) << zh;
  QTest::newRow("UTF-16 LE, lone surrogate") << QByteArray("\xFF\xFE\x2D\x4E\x00\xD8", 6) << "";
  QTest::newRow("UTF-8 mark, then GBK") << QByteArray("\xEF\xBB\xBF\xD6\xD0\xCE\xC4") << "";
}

void MainWindowTest::droppedFileLoadsBody() {
  QFETCH(QByteArray, content);
  QFETCH(QString, expected);
  // The directory and the file in it are removed when `dir` is destroyed.
  QTemporaryDir dir;
  const QString path = dir.filePath("article.txt");
  QFile f(path);
  QVERIFY(f.open(QIODevice::WriteOnly));
  f.write(content);
  f.close();

  RecordingWindow w;
  w.show();
  QVERIFY(QTest::qWaitForWindowExposed(&w));
  auto* body = Child<QPlainTextEdit>(w, "内容框");
  const QString before = body->toPlainText();

  // A warning, if any, is read and dismissed as soon as it opens.
  QString warning;
  QTimer watcher;
  // A modal box runs its own event loop and would block sendEvent, so a timer firing every 10 ms
  // reads and accepts it from inside that loop.
  QObject::connect(&watcher, &QTimer::timeout, [&] {
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
      warning = box->text();
      box->accept();
    }
  });
  watcher.start(10);

  QMimeData data;
  data.setUrls({QUrl::fromLocalFile(path)});
  const QPoint at(100, 100);
  // The drop is only considered if the drag-enter event is accepted first.
  QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(body->viewport(), &enter);
  QVERIFY(enter.isAccepted());
  QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(body->viewport(), &drop);
  QVERIFY(drop.isAccepted());
  // Stopped so the watcher cannot dismiss a box opened later.
  watcher.stop();

  if (expected.isEmpty()) {
    QCOMPARE(body->toPlainText(), before);
    QVERIFY2(warning.contains("article.txt") && warning.contains("UTF-8") &&
                 warning.contains("GBK"),
             qPrintable("warning: " + warning));
  } else {
    QCOMPARE(warning, QString());
    QCOMPARE(body->toPlainText(), expected);
  }
}

void MainWindowTest::focusFollowsLayout() {
  RecordingWindow w;
  w.show();
  // Keyboard focus and Tab moves need the window to be the active one.
  QApplication::setActiveWindow(&w);
  QVERIFY(QTest::qWaitForWindowActive(&w));
  Child(w, "标题框")->setFocus();
  QStringList order{QApplication::focusWidget()->objectName()};
  // Eight Tab presses cover the eight focusable controls and return to the start; labels take no
  // focus.
  for (int i = 0; i < 8; ++i) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    order << QApplication::focusWidget()->objectName();
  }
  QCOMPARE(order, (QStringList{"标题框", "按钮1", "组合框1", "摘要", "内容框", "按钮2", "按钮3",
                               "编辑框1", "标题框"}));
}

void MainWindowTest::summaryCanBeSelectedAndCopied() {
  RecordingWindow w;
  Paste(w, ChineseNews());
  Click(w, "摘要");
  auto* summary = Child<QPlainTextEdit>(w, "编辑框1");
  QVERIFY(!summary->toPlainText().isEmpty());
  QVERIFY(summary->textInteractionFlags().testFlag(Qt::TextSelectableByMouse));
  QVERIFY(summary->textInteractionFlags().testFlag(Qt::TextSelectableByKeyboard));
  // Clearing first stops an earlier clipboard content from passing the comparison.
  QApplication::clipboard()->clear();
  summary->selectAll();
  summary->copy();
  QCOMPARE(QApplication::clipboard()->text(), summary->toPlainText());
}

// Creates the application and runs every test slot of MainWindowTest in one program.
QTEST_MAIN(MainWindowTest)
