#include "framework/help.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QPushButton>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace tresolin {
namespace {

// The help window: a browser over the pages compiled into the program, with a button back to the
// index. A help window opened from a modal dialog belongs to that dialog, so that it can be used
// while the dialog waits.
class HelpViewer : public QWidget {
 public:
  explicit HelpViewer(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName("HELP_VIEWER");
    setWindowTitle("Tresolin-Hilfe");
    setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(this);
    auto* index = new QPushButton("&Inhalt", this);
    browser_ = new QTextBrowser(this);
    browser_->setOpenExternalLinks(false);
    layout->addWidget(index, 0, Qt::AlignLeft);
    layout->addWidget(browser_);
    connect(index, &QPushButton::clicked, this, [this] { Show("qrc:/help/index.html"); });
    resize(520, 420);
  }
  void Show(const QString& url) {
    page_ = url;
    browser_->setSource(QUrl(url));
    show();
    raise();
    activateWindow();
  }
  QString page_;

 private:
  QTextBrowser* browser_;
};

QPointer<HelpViewer>& Viewer() {
  static QPointer<HelpViewer> viewer;
  return viewer;
}

std::function<void(const QUrl&)>& Opener() {
  static std::function<void(const QUrl&)> opener;
  return opener;
}

void Show(QWidget* parent, const QString& url) {
  // A modal dialog blocks every other window except its own children, so the viewer of a dialog's
  // help button is made a child window of that dialog.
  // Otherwise it belongs to the main window, so that closing that window still ends the program.
  QWidget* owner = parent != nullptr ? parent->window() : nullptr;
  if (QWidget* modal = QApplication::activeModalWidget()) owner = modal;
  if (Viewer() && Viewer()->parentWidget() != owner) Viewer()->close();
  if (!Viewer()) Viewer() = new HelpViewer(owner);
  Viewer()->Show(url);
}

}  // namespace

void ShowHelpIndex(QWidget* parent) { Show(parent, "qrc:/help/index.html"); }

namespace {
int g_last_context = 0;
}  // namespace

int LastHelpContext() { return g_last_context; }

bool HasHelpTopic(int context) { return QFile::exists(QString(":/help/topic_%1.html").arg(context)); }

void ShowHelpContext(QWidget* parent, int context) {
  g_last_context = context;
  Show(parent, HasHelpTopic(context) ? QString("qrc:/help/topic_%1.html").arg(context)
                                     : QString("qrc:/help/index.html"));
}

void ShowHelpOnHelp(QWidget* parent) { Show(parent, "qrc:/help/hilfe_verwenden.html"); }

QString ManualPath() {
  const QString dir = QCoreApplication::applicationDirPath();
  for (const QString& candidate : {dir + "/handbuch.html", dir + "/../share/tresolin/handbuch.html"}) {
    if (QFileInfo::exists(candidate)) return QFileInfo(candidate).canonicalFilePath();
  }
  return {};
}

void OpenManual() {
  QString path = ManualPath();
  if (path.isEmpty()) return;
  QUrl url = QUrl::fromLocalFile(path);
  if (Opener()) {
    Opener()(url);
    return;
  }
  // The desktop's launcher is started with the file as its only argument; no shell is involved.
  QDesktopServices::openUrl(url);
}

void SetUrlOpener(std::function<void(const QUrl&)> opener) { Opener() = std::move(opener); }

QString CurrentHelpPage() { return Viewer() && Viewer()->isVisible() ? Viewer()->page_ : QString(); }

}  // namespace tresolin
