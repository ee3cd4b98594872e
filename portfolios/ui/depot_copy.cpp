/*
 * Asks whether a portfolio's table goes to the clipboard as a picture or as text, and puts it
 * there. CopyDepot runs a dialog that starts with the choice remembered in the profile; OK saves
 * the new choice, then hands the window to CopyPicture or CopyText. Either one replaces the whole
 * clipboard content, so the other kind does not survive from an earlier copy.
 */
#include "portfolios/ui/depot_copy.h"

#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include "framework/commands.h"
#include "framework/cp1252.h"
#include "framework/dialog.h"
#include "framework/hourglass.h"
#include "portfolios/ui/depot_window.h"
#include "store/core/settings.h"
#include "ui_DEPOT_KOPIEREN.h"

namespace tresolin {
namespace {

constexpr int kGrafik = 300, kText = 301;

void CopyPicture(const DepotWindow& window) {
  const QImage image = window.Picture();
  // Not deleted here: the clipboard takes ownership in setMimeData.
  auto* data = new QMimeData;
  data->setImageData(image);
  // Programs on X11 ask for PNG by its type name.
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  data->setData("image/png", png);
  QGuiApplication::clipboard()->setMimeData(data);
}

void CopyText(const DepotWindow& window) {
  // The clipboard carries Unicode; the lines keep their CR LF ends and tabs.
  const std::string text = DepotTextCopy(window.Lines());
  QGuiApplication::clipboard()->setText(FromCp1252(text));
}

class CopyDialog : public Dialog {
 public:
  CopyDialog(DepotWindow& window, Profile& profile)
      : Dialog("DEPOT_KOPIEREN", &window, 263), window_(window), profile_(profile) {
    Ui::DEPOT_KOPIEREN ui;
    SetUp(ui);
    // Only a stored 1 selects text; whatever else the profile yields falls back to the picture, so
    // one button is checked in either case.
    SetChecked(ReadDepotCopyKind(profile) == 1 ? kText : kGrafik, true);
  }

 protected:
  bool Dispatch(int id, tresolin::Notify what) override { return Map().Dispatch(*this, id, what); }

 private:
  void Ok() {
    Hourglass busy;
    if (IsChecked(kGrafik)) {
      WriteDepotCopyKind(profile_, 0);
      CopyPicture(window_);
    } else {
      WriteDepotCopyKind(profile_, 1);
      CopyText(window_);
    }
    EndDialog(cmd::kOk);
  }
  static const MessageMap<CopyDialog>& Map() {
    static const MessageMap<CopyDialog> map{{{cmd::kOk, tresolin::Notify::Clicked, &CopyDialog::Ok}}};
    return map;
  }
  DepotWindow& window_;
  Profile& profile_;
};

}  // namespace

void CopyDepot(DepotWindow& window, Profile& profile) {
  CopyDialog dialog(window, profile);
  dialog.Execute();
}

}  // namespace tresolin
