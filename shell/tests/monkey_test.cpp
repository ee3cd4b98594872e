// The seeded monkey: every command of the menu bar in turn, chosen with the mouse, and in every
// dialog and window it opens random clicks, double clicks, keys and texts (characters outside
// Windows-1252, very long strings, numbers out of range) on its controls, for a bounded number of
// steps. The program must neither end nor report an internal error, and `tresolin-tool check`
// must find the data whole afterwards. The sanitize build runs it under ASan and UBSan.
//
// CI runs a short fixed seed. A longer run with a random seed:
//   TRESOLIN_MONKEY_SEED=random TRESOLIN_MONKEY_ROUNDS=20 build/default/shell/monkey_tests
// The seed is printed at the start and with every failure; TRESOLIN_MONKEY_SEED=<n> repeats it.
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>
#include <algorithm>
#include <cstdio>
#include <deque>
#include <functional>
#include <random>
#include <sstream>

#include "framework/commands.h"
#include "framework/help.h"
#include "portfolios/core/depot_files.h"
#include "shell/tests/program_fixture.h"
#include "store/testing/crash_loop.h"
#include "tools/tests/tool_test_support.h"
#include "watchlist/tests/watchlist_fixture.h"

namespace tresolin {
namespace {

std::uint32_t SeedFromEnvironment() {
  const QByteArray text = qgetenv("TRESOLIN_MONKEY_SEED");
  if (text == "random") return std::random_device{}();
  bool ok = false;
  const std::uint32_t seed = text.toUInt(&ok);
  return ok ? seed : 1;
}

int NumberFromEnvironment(const char* name, int fallback) {
  bool ok = false;
  const int n = qEnvironmentVariableIntValue(name, &ok);
  return ok && n > 0 ? n : fallback;
}

// What a user may type, and what a careless or hostile one might.
const QStringList kTexts = {
    QString::fromUtf8("Ärger 😀 Ω ŁĘ 中文 €"),
    QString(300, QChar('W')),
    "1e39",
    "-0",
    "99999999999",
    "-1",
    "0",
    "1,5",
    "1.234,56",
    "0,0000000001",
    "31.12.1999",
    "29.02.2001",
    "00.00.0000",
    "  ",
    "%s%n%x",
    "../../etc/passwd",
    QString::fromUtf8("Aktie\u0000Null", 10),
    "123456789012345678901234567890",
};

const Qt::Key kKeys[] = {Qt::Key_Tab,    Qt::Key_Backtab, Qt::Key_Up,       Qt::Key_Down,      Qt::Key_Left,
                         Qt::Key_Right,  Qt::Key_PageUp,  Qt::Key_PageDown, Qt::Key_Home,      Qt::Key_End,
                         Qt::Key_Return, Qt::Key_Space,   Qt::Key_Delete,   Qt::Key_Backspace, Qt::Key_Insert,
                         Qt::Key_F1,     Qt::Key_F5,      Qt::Key_Escape};

// Types text as a keyboard would: ASCII by its keys, every other character as the text of a key
// event (the way an input method or a compose key delivers it).
void TypeText(QWidget* widget, const QString& text) {
  for (const QChar c : text) {
    if (c.unicode() > 32 && c.unicode() < 127)
      QTest::keyClick(widget, static_cast<char>(c.unicode()));
    else
      QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
  }
}

// Plays with modal dialogs as they come (it is the modal observer) and with windows on request.
class Monkey : public ModalObserver {
 public:
  Monkey(std::uint32_t seed, int steps, QString csv_file, QString btx_file)
      : random_(seed), steps_(steps), csv_file_(std::move(csv_file)), btx_file_(std::move(btx_file)) {
    previous_ = CurrentModalObserver();
    SetModalObserver(this);
  }
  ~Monkey() override { SetModalObserver(previous_); }

  // The next dialog is answered by `answer` instead of played with.
  void AnswerNext(std::function<void(QDialog&)> answer) { scripted_ = std::move(answer); }

  void DialogShown(QDialog& dialog) override {
    if (scripted_) {
      std::function<void(QDialog&)> answer = std::move(scripted_);
      scripted_ = nullptr;
      answer(dialog);
      return;
    }
    const QString name = dialog.objectName();
    Log("dialog " + name);
    if (!seen_.contains(name)) seen_ << name;
    if (name == "RUNTIME_ERROR" || name == "INTERNER_FEHLER") {
      faults_ << name + ": " + static_cast<QMessageBox&>(dialog).text();
      dialog.done(1);
      return;
    }
    QPointer<QDialog> guard(&dialog);
    if (auto* files = qobject_cast<QFileDialog*>(&dialog)) {
      ChooseFile(*files);
    } else if (name.startsWith("QPrint") || name.contains("Print") || depth_ >= 3) {
      // Printer set-up has nothing of the program's own to try; deep nesting only repeats.
      Log("cancel " + name);
    } else {
      ++depth_;
      Play(dialog, steps_);
      --depth_;
    }
    if (guard) Close(*guard);
  }

  // Random steps on the controls of a window, until it closes or the steps are used up. A window
  // is played for a few seconds at most, well before a test's watch for unanswered windows.
  void Play(QWidget& window, int steps) {
    QPointer<QWidget> guard(&window);
    QElapsedTimer time;
    time.start();
    for (int i = 0; i < steps && guard && guard->isVisible() && faults_.isEmpty() && time.elapsed() < 3000;
         ++i) {
      Step(*guard);
      testing::ProcessEvents();
    }
  }

  std::mt19937& random() { return random_; }
  const QStringList& faults() const { return faults_; }
  const QStringList& seen() const { return seen_; }
  std::string Trail() const {
    std::ostringstream out;
    for (const std::string& line : trail_) out << "  " << line << '\n';
    return out.str();
  }
  int actions() const { return actions_; }
  void Log(const QString& what) {
    ++actions_;
    trail_.push_back(what.toStdString());
    if (trail_.size() > 40) trail_.pop_front();
  }
  int Pick(int count) { return std::uniform_int_distribution<int>(0, count - 1)(random_); }

 private:
  // The controls a user can reach in the window; an item view is clicked in its viewport.
  QList<QWidget*> Controls(QWidget& window) const {
    QList<QWidget*> found;
    for (QWidget* w : window.findChildren<QWidget*>()) {
      // A nested dialog's controls are its own; a window inside the frame shares the frame's.
      if (!w->isVisibleTo(&window) || !w->isEnabled() || w->window() != window.window()) continue;
      if (auto* view = qobject_cast<QAbstractItemView*>(w))
        found << view->viewport();
      else if (auto* text = qobject_cast<QPlainTextEdit*>(w))
        found << text->viewport();
      else if (qobject_cast<QAbstractButton*>(w) || qobject_cast<QLineEdit*>(w) ||
               qobject_cast<QComboBox*>(w) || qobject_cast<QAbstractSpinBox*>(w) ||
               qobject_cast<QAbstractSlider*>(w) || w->property("id").isValid())
        found << w;
    }
    if (found.isEmpty()) found << &window;
    return found;
  }

  static bool Within(QWidget& window, QWidget* w) {
    return w != nullptr && (w == &window || window.isAncestorOf(w)) && w->window() == window.window();
  }

  QPoint SomewhereIn(QWidget& w) {
    const QRect r = w.rect();
    return QPoint(r.left() + Pick(std::max(1, r.width())), r.top() + Pick(std::max(1, r.height())));
  }

  void Step(QWidget& window) {
    const QList<QWidget*> controls = Controls(window);
    QWidget* target = controls.at(Pick(static_cast<int>(controls.size())));
    const QString where =
        window.objectName() + "/" + target->objectName() + "(" + target->metaObject()->className() + ")";
    const int kind = Pick(10);
    if (kind < 4) {
      const QPoint at = SomewhereIn(*target);
      Log(QString("click %1 at %2,%3").arg(where).arg(at.x()).arg(at.y()));
      QTest::mouseClick(target, Qt::LeftButton, {}, at);
    } else if (kind < 5) {
      const QPoint at = SomewhereIn(*target);
      Log(QString("double-click %1 at %2,%3").arg(where).arg(at.x()).arg(at.y()));
      QTest::mouseDClick(target, Qt::LeftButton, {}, at);
    } else if (kind < 7) {
      const QString text = kTexts.at(Pick(static_cast<int>(kTexts.size())));
      Log("type into " + where + ": " + text.left(40));
      QTest::mouseClick(target, Qt::LeftButton, {}, SomewhereIn(*target));
      if (QWidget* focus = QApplication::focusWidget(); Within(window, focus)) {
        TypeText(focus, text);
        // Often what was typed is confirmed at once, as a user presses Enter after typing.
        if (Pick(3) == 0) {
          Log("key Return");
          QTest::keyClick(focus, Qt::Key_Return);
        }
      }
    } else {
      QWidget* focus = QApplication::focusWidget();
      if (!Within(window, focus)) focus = &window;
      const int choice = Pick(std::size(kKeys) + 4);
      if (choice < static_cast<int>(std::size(kKeys))) {
        // Escape ends most dialogs at once: it comes rarely.
        if (kKeys[choice] == Qt::Key_Escape && Pick(3) != 0) return;
        Log(QString("key %1 on %2").arg(QKeySequence(kKeys[choice]).toString(), where));
        QTest::keyClick(focus, kKeys[choice]);
      } else {
        // A mnemonic: Alt and a letter.
        const auto letter = static_cast<Qt::Key>(Qt::Key_A + Pick(26));
        Log(QString("key Alt+%1 on %2").arg(QChar('A' + (letter - Qt::Key_A)), where));
        QTest::keyClick(focus, letter, Qt::AltModifier);
      }
    }
  }

  // A file dialog gets one of the prepared files typed into it, or is cancelled.
  void ChooseFile(QFileDialog& files) {
    auto* edit = files.findChild<QLineEdit*>("fileNameEdit");
    const int choice = Pick(3);
    if (edit == nullptr || choice == 0 || files.acceptMode() != QFileDialog::AcceptOpen) {
      Log("cancel file dialog");
      return;
    }
    const QString path = choice == 1 ? csv_file_ : btx_file_;
    Log("choose file " + path);
    QTest::mouseClick(edit, Qt::LeftButton, {}, edit->rect().center());
    // The whole path in one go, as pasted: typed key by key, the dialog would go into each folder
    // on its way.
    QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, path, Qt::NoModifier);
    if (auto* box = files.findChild<QDialogButtonBox*>("buttonBox")) {
      if (QPushButton* open = box->button(QDialogButtonBox::Open)) QTest::mouseClick(open, Qt::LeftButton);
    }
  }

  // Ends a dialog the way a user gives up: a popup is closed first, then Escape; a dialog that
  // ignores Escape (one whose handler asks first) is told once more, then ended.
  void Close(QDialog& dialog) {
    QPointer<QDialog> guard(&dialog);
    for (int i = 0; i < 4 && guard && guard->isVisible(); ++i) {
      QWidget* target = QApplication::activePopupWidget();
      if (target == nullptr) target = guard;
      QTest::keyClick(target, Qt::Key_Escape);
      testing::ProcessEvents();
    }
    if (guard && guard->isVisible()) {
      Log("done(2) " + guard->objectName());
      guard->done(2);
    }
  }

  std::mt19937 random_;
  int steps_;
  int depth_ = 0;
  QString csv_file_, btx_file_;
  QStringList faults_;
  QStringList seen_;
  int actions_ = 0;
  std::deque<std::string> trail_;
  ModalObserver* previous_;
  std::function<void(QDialog&)> scripted_;
};

class MonkeyTest : public ProgramTest {
 protected:
  // Something in every file, so that every dialog has something to show: securities with prices,
  // warrants, descriptions, saved charts, a portfolio with holdings, a captured page, a CSV file.
  // Chooses a menu item with the mouse: its title in the menu bar, then the item in the popup.
  void Choose(Monkey& monkey, int title, QAction* item) {
    QApplication::setActiveWindow(&frame());
    QMenuBar* bar = frame().menuBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(bar->actions().at(title)).center());
    QMenu* popup = nullptr;
    testing::WaitUntil([&] {
      popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
      return popup != nullptr && popup->isVisible();
    });
    if (popup == nullptr || !popup->actions().contains(item)) {
      if (popup != nullptr) popup->close();
      return;
    }
    monkey.Log("menu " + item->text());
    QTest::mouseClick(popup, Qt::LeftButton, {}, popup->actionGeometry(item).center());
    testing::ProcessEvents();
  }
  void Choose(Monkey& monkey, int command) {
    QAction* item = frame().MenuItem(command);
    const QList<QAction*> titles = frame().menuBar()->actions();
    for (int i = 0; i < titles.size(); ++i) {
      if (titles[i]->menu() != nullptr && titles[i]->menu()->actions().contains(item))
        Choose(monkey, i, item);
    }
  }
  // Opens the first entry of a list dialog (saved charts, saved portfolios) by a double click.
  void OpenFirstEntry(Monkey& monkey, int command) {
    monkey.AnswerNext([](QDialog& d) {
      for (auto* list : d.findChildren<QAbstractItemView*>()) {
        if (!list->isVisible() || list->model()->rowCount() == 0) continue;
        const QPoint row = list->visualRect(list->model()->index(0, 0)).center();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, row);
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, row);
        return;
      }
      d.done(2);
    });
    Choose(monkey, command);
  }
  void BuildHome() {
    testing::BuildWatchlist(home_);
    const std::uint32_t depot = AddDepot(home_.home(), "Depot 1");
    AppendPosten(home_.home(), depot, PostenRecord{0, 9.5, 100, Datum{1, 2, 1994}});
    AppendPosten(home_.home(), depot, PostenRecord{1, 12.25, 10.5, Datum{15, 2, 1994}});
    home_.Write("kurse.csv", "Datum;Kurs\n01.03.1994;10,5\n02.03.1994;10,75\n03.03.1994;1e39\n");
    home_.Write("seite.kur",
                "Kurse vom 04.03.1994\nB1        11,25\nA         10,50\nB2        11,50\nC 9\n");
  }
};

// The leaf items of the menu bar, as (title index, item). The window list's items come and go
// with the windows.
QList<std::pair<int, QPointer<QAction>>> MenuItems(QMenuBar& bar) {
  QList<std::pair<int, QPointer<QAction>>> items;
  const QList<QAction*> titles = bar.actions();
  for (int i = 0; i < titles.size(); ++i) {
    if (titles[i]->menu() == nullptr) continue;
    for (QAction* item : titles[i]->menu()->actions()) {
      if (!item->isSeparator() && item->menu() == nullptr) items.append({i, item});
    }
  }
  return items;
}

TEST_F(MonkeyTest, NoInputEndsTheProgramOrDamagesTheData) {
  const std::uint32_t seed = SeedFromEnvironment();
  const int rounds = NumberFromEnvironment("TRESOLIN_MONKEY_ROUNDS", 6);
  const int steps = NumberFromEnvironment("TRESOLIN_MONKEY_STEPS", 40);
  std::printf("monkey seed %u, %d round(s) of %d steps per window\n", seed, rounds, steps);
  SCOPED_TRACE("monkey seed " + std::to_string(seed) + " (TRESOLIN_MONKEY_SEED=" + std::to_string(seed) +
               ")");
  BuildHome();
  SetUrlOpener([](const QUrl&) {});
  testing::ProgramEndRecorder end;
  Start();
  Monkey monkey(seed, steps, QString::fromStdString((home_.root() / "kurse.csv").string()),
                QString::fromStdString((home_.root() / "seite.kur").string()));

  for (int round = 0; round < rounds && !end.ended() && monkey.faults().isEmpty(); ++round) {
    // A chart and a portfolio window in every round, so that their commands are played too.
    OpenFirstEntry(monkey, cmd::kGespeicherteGrafiken);
    OpenFirstEntry(monkey, cmd::kGespeicherteDepots);
    QList<std::pair<int, QPointer<QAction>>> items = MenuItems(*frame().menuBar());
    std::shuffle(items.begin(), items.end(), monkey.random());
    for (const auto& [title, item] : items) {
      if (end.ended() || !monkey.faults().isEmpty()) break;
      // Ending the program would end the game.
      if (item == nullptr || item->data().toInt() == cmd::kBeenden || !item->isEnabled() ||
          !item->isVisible())
        continue;
      Choose(monkey, title, item);
      // A window the command opened (a chart, a portfolio) is played with too.
      if (QMdiSubWindow* child = frame().findChild<QMdiArea*>()->activeSubWindow();
          child != nullptr && child->widget() != nullptr) {
        monkey.Log("window " + child->windowTitle());
        monkey.Play(*child->widget(), steps);
      }
    }
  }
  std::printf("%d actions; dialogs seen: %s\n", monkey.actions(), qPrintable(monkey.seen().join(' ')));
  EXPECT_FALSE(end.ended()) << "the program ended with " << end.code() << "; last steps:\n" << monkey.Trail();
  EXPECT_TRUE(monkey.faults().isEmpty()) << monkey.faults().join("\n").toStdString() << "\nlast steps:\n"
                                         << monkey.Trail();

  // The data are whole, as the program left them.
  program_.reset();
  tool::Result check = tool::RunInHome(home_, {"check"});
  EXPECT_EQ(check.code, tool::kExitOk) << check.out << check.err;
  EXPECT_EQ(check.out, "");
  EXPECT_TRUE(testing::TemporaryFilesIn(home_).empty());
}

}  // namespace
}  // namespace tresolin
