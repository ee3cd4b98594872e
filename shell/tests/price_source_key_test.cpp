// An access key in the source dialog, in a keyring of the test's own (gnome-keyring in a private
// D-Bus session): typed into its hidden edit, tried by "Testen" before it is stored, stored with
// OK, used by the update, shown as stored but never prefilled, replaced and removed. Its value
// reaches the server and no file of the data home or the profile, and no text the user is shown.
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <QTreeWidget>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "quotes/core/access_keys.h"
#include "quotes/core/price_source.h"
#include "quotes/testing/test_http_server.h"
#include "quotes/testing/test_keyring.h"
#include "shell/main_frame.h"
#include "shell/tests/program_fixture.h"
#include "store/core/master_file.h"
#include "store/core/papier_record.h"
#include "store/core/price_file.h"

namespace tresolin {
namespace {

using testing::DialogDriver;
using testing::HttpRequest;
using testing::HttpResponse;

constexpr const char* kTyped = "Tippt/3e1f";
constexpr const char* kTypedEncoded = "Tippt%2F3e1f";
constexpr const char* kReplaced = "ersetzt-88c4";
constexpr const char* kRefused = "abgelehnt-06d7";

QStringList Texts(QListWidget* list) {
  QStringList texts;
  for (int i = 0; i < list->count(); ++i) texts << list->item(i)->text();
  return texts;
}

QString Iso(const Datum& d) { return QString::asprintf("%04d-%02d-%02d", d.Jahr, d.Monat, d.Tag); }

class PriceSourceKeyTest : public ProgramTest {
 protected:
  void SetUp() override {
    if (!testing::KeyringReady()) return;
    ASSERT_TRUE(RemoveKeyFromKeyring("demo").done);
    EnsureCentralFiles(home_.home());
    CreateSecurity(home_.home(), NewPapierRecord(PapierArt::Aktie, "Alpha"));
    const std::vector<PriceEntry> old = {{0, 10.0, PreviousDay(PreviousDay(Today()))}};
    StorePrices(home_.home(), old);
    Start();
  }
  HttpResponse Answer(const HttpRequest& r) {
    keys_seen_.push_back(r.target.substr(r.target.find('=') + 1));
    const std::string body = "Date,Close\n" + Iso(PreviousDay(Today())).toStdString() + ",11.5\n";
    return {200, {}, body};
  }
  // The source dialog of Alpha, from the list of "Kurse aus dem I&nternet...".
  void EditAlpha(DialogDriver& driver, int button_after = 2) {
    driver.Expect("KURSQUELLEN", [button_after](QDialog& d) {
      auto* list = DialogDriver::Control<QTreeWidget>(d, 101);
      QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                        list->visualItemRect(list->topLevelItem(0)).center());
      DialogDriver::Press(d, 102);
      DialogDriver::Press(d, button_after);
    });
  }
  static QString State(QDialog& d) { return DialogDriver::Control<QLabel>(d, 110)->text(); }
  static void TypeKey(QDialog& d, const char* value) {
    auto* edit = DialogDriver::Control<QLineEdit>(d, 108);
    QTest::mouseClick(edit, Qt::LeftButton);
    QTest::keyClicks(edit, value);
  }
  void Open() {
    QApplication::setActiveWindow(&frame());
    Choose(Qt::Key_E, 1, Qt::Key_N);
  }
  // Every text the user was shown in the dialogs.
  void Saw(const QStringList& texts) { shown_ += texts.join('\n') + '\n'; }
  void Saw(QDialog& d) {
    for (QLabel* l : d.findChildren<QLabel*>()) shown_ += l->text() + '\n' + l->accessibleName() + '\n';
    for (QListWidget* l : d.findChildren<QListWidget*>()) Saw(Texts(l));
  }

  std::vector<std::string> keys_seen_;
  QString shown_;
  testing::TestHttpServer server_{[this](const HttpRequest& r) { return Answer(r); }};
};

TEST_F(PriceSourceKeyTest, AKeyTypedTestedStoredUsedReplacedAndRemoved) {
  const QString url = QString::fromStdString(server_.Url("/alpha?k={KEY:demo}"));
  {
    DialogDriver driver;
    EditAlpha(driver, 103);
    driver.Expect("KURSQUELLE", [&](QDialog& d) {
      auto* edit = DialogDriver::Control<QLineEdit>(d, 108);
      EXPECT_EQ(State(d), "Die Adresse nennt keinen Zugangsschlüssel.");
      EXPECT_FALSE(edit->isEnabled());
      DialogDriver::SetText(d, 101, url);
      EXPECT_EQ(State(d), "Für demo ist kein Wert im Schlüsselbund gespeichert.");
      EXPECT_EQ(DialogDriver::Control<QLabel>(d, 110)->accessibleName(),
                "Schlüsselbund: Für demo ist kein Wert im Schlüsselbund gespeichert.");
      EXPECT_EQ(edit->accessibleName(), "Zugangsschlüssel:");
      ASSERT_TRUE(edit->isEnabled());
      EXPECT_EQ(edit->echoMode(), QLineEdit::Password);
      EXPECT_FALSE(DialogDriver::Item(d, 109)->isEnabled());  // nothing to remove
      TypeKey(d, kTyped);
      EXPECT_EQ(edit->displayText().indexOf(kTyped), -1);
      // The test tries the typed key and stores nothing.
      DialogDriver::Press(d, 106);
      const QStringList tested = DialogDriver::ListTexts(d, 107);
      ASSERT_GE(tested.size(), 2) << tested.join('|').toStdString();
      EXPECT_EQ(tested[0], "Adresse: " + QString::fromStdString(server_.Url("/alpha?k=***")));
      EXPECT_EQ(keys_seen_, std::vector<std::string>{kTypedEncoded});
      EXPECT_EQ(LookUpKeyInKeyring("demo").value, std::nullopt);
      Saw(d);
      DialogDriver::Press(d, 1);
    });
    driver.Expect("KURSE_ERGEBNIS", [&](QDialog& d) {
      EXPECT_EQ(DialogDriver::ListTexts(d, 102), QStringList{"Alpha: 1 neuer Kurs"});
      Saw(d);
      DialogDriver::Press(d, 1);
    });
    Open();
    ASSERT_TRUE(testing::WaitUntil([&] { return driver.Pending() == 0; }, 20000));
  }
  EXPECT_EQ(LookUpKeyInKeyring("demo").value, kTyped);
  EXPECT_EQ(keys_seen_, (std::vector<std::string>{kTypedEncoded, kTypedEncoded}));
  EXPECT_EQ(ReadAllPrices(home_.home(), 0).size(), 2u);

  // Opened again: stored, but the edit stays empty; a value typed now replaces it.
  {
    DialogDriver driver;
    EditAlpha(driver);
    driver.Expect("KURSQUELLE", [&](QDialog& d) {
      EXPECT_EQ(State(d), "Für demo ist ein Wert im Schlüsselbund gespeichert.");
      EXPECT_EQ(DialogDriver::Control<QLineEdit>(d, 108)->text(), "");
      TypeKey(d, kReplaced);
      Saw(d);
      DialogDriver::Press(d, 1);
    });
    Open();
    EXPECT_EQ(driver.Pending(), 0);
  }
  EXPECT_EQ(LookUpKeyInKeyring("demo").value, kReplaced);

  // "Schlüssel löschen" removes it from the keyring at once.
  {
    DialogDriver driver;
    EditAlpha(driver);
    driver.Expect("KURSQUELLE", [&](QDialog& d) {
      DialogDriver::Press(d, 109);
      EXPECT_EQ(State(d), "Für demo ist kein Wert im Schlüsselbund gespeichert.");
      EXPECT_FALSE(DialogDriver::Item(d, 109)->isEnabled());
      EXPECT_EQ(d.focusWidget(), DialogDriver::Item(d, 108));
      Saw(d);
      DialogDriver::Press(d, 2);
    });
    Open();
    EXPECT_EQ(driver.Pending(), 0);
  }
  EXPECT_EQ(LookUpKeyInKeyring("demo").value, std::nullopt);

  // The keyring locked (its unlock prompt dismissed): OK beeps, says so, and neither the key nor
  // the changed address is stored.
  ASSERT_TRUE(testing::LockTestKeyring());
  {
    DialogDriver driver;
    testing::BeepCounter beeps;
    EditAlpha(driver);
    driver.Expect("KURSQUELLE", [&](QDialog& d) {
      DialogDriver::SetText(d, 101, url + "&neu=1");
      TypeKey(d, kRefused);
      DialogDriver::Press(d, 1);
      EXPECT_EQ(beeps.count(), 1);
      EXPECT_EQ(State(d),
                "Der Schlüsselbund hat den Wert von demo nicht angenommen; nichts wurde gespeichert.");
      auto* edit = DialogDriver::Control<QLineEdit>(d, 108);
      EXPECT_EQ(d.focusWidget(), edit);
      EXPECT_EQ(edit->selectionLength(), static_cast<int>(std::strlen(kRefused)));
      Saw(d);
      DialogDriver::Press(d, 2);
    });
    Open();
    EXPECT_EQ(driver.Pending(), 0);
  }
  EXPECT_EQ(ReadPriceSources(home_.home()).at(0).url, url.toStdString());

  for (const char* secret : {kTyped, kTypedEncoded, kReplaced, kRefused}) {
    EXPECT_EQ(shown_.indexOf(secret), -1) << shown_.toStdString();
    for (const auto& entry : std::filesystem::recursive_directory_iterator(home_.root())) {
      if (!entry.is_regular_file()) continue;
      std::ifstream in(entry.path(), std::ios::binary);
      std::stringstream bytes;
      bytes << in.rdbuf();
      EXPECT_EQ(bytes.str().find(secret), std::string::npos) << entry.path() << " holds " << secret;
    }
  }
}

}  // namespace
}  // namespace tresolin
