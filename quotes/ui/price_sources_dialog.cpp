/*
 * Lets the user assign a price source to each security, try it out, and load new prices from the
 * sources. RunPriceSources shows the list as a modal dialog; when that ends with an update
 * command, the chosen numbers and names go to a modeless window that downloads on a thread of its
 * own. The worker reports back through queued calls, so widgets are changed and prices stored on
 * the GUI thread. Finished then stores the prices, notes a result text per security in
 * LastResults, where the list finds it when next opened, and shows the summary. Waiting calls in
 * the source dialog, to the keyring or for a test download, go through RunOffTheGuiThread.
 */
#include "quotes/ui/price_sources_dialog.h"

#include <QComboBox>
#include <QEventLoop>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QTreeWidget>
#include <algorithm>
#include <atomic>
#include <exception>
#include <map>
#include <set>
#include <thread>

#include "framework/beep.h"
#include "framework/commands.h"
#include "framework/cp1252.h"
#include "framework/dialog.h"
#include "framework/hourglass.h"
#include "quotes/core/access_keys.h"
#include "quotes/core/price_update.h"
#include "store/core/master_file.h"
#include "store/core/papier_record.h"
#include "store/core/price_file.h"
#include "store/core/text.h"
#include "ui_KURSE_ERGEBNIS.h"
#include "ui_KURSE_LADEN.h"
#include "ui_KURSQUELLE.h"
#include "ui_KURSQUELLEN.h"

namespace tresolin {

namespace {

QString FromUtf8(const std::string& s) {
  return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}
std::string ToUtf8(const QString& s) { return s.toUtf8().toStdString(); }
QString Date(const Datum& d) { return QString::fromStdString(FormatDatum(d)); }

// The result of a security's last update in this run of the program, for the list.
std::map<std::int32_t, QString>& LastResults() {
  // Lives as long as the program and is not written to disk. Finished fills it and ShowRow reads
  // it, both on the GUI thread, so it needs no lock.
  static std::map<std::int32_t, QString> results;
  return results;
}

// Everything but 1 takes the plural, 0 included: "0 neue Kurse", "1 neuer Kurs".
QString Counted(std::size_t n, const char* one, const char* many) {
  return QString("%1 %2").arg(n).arg(n == 1 ? one : many);
}

// An error hides the counts; the skipped entries are mentioned when there are some, as in "3 neue
// Kurse, 1 übersprungen".
QString ResultText(const UpdateResult& r) {
  if (!r.ok) return "Fehler: " + FromUtf8(r.reason);
  QString text = Counted(r.new_prices, "neuer Kurs", "neue Kurse");
  if (r.skipped > 0) text += QString(", %1 übersprungen").arg(r.skipped);
  return text;
}

// The starting point for test and update alike, so that both look for access keys in the same
// places.
UpdateOptions DefaultOptions() {
  UpdateOptions options;
  options.keys = KeyringThenEnvironment();
  return options;
}

// Runs fn on a thread of its own while the GUI keeps handling events; returns when it is done.
template <class Fn>
void RunOffTheGuiThread(Fn fn) {
  QEventLoop loop;
  std::exception_ptr failure;
  std::thread worker([&] {
    try {
      fn();
    } catch (...) {
      // An exception that left the thread's function would end the program, so it is carried over
      // and thrown again in the caller.
      failure = std::current_exception();
    }
    // Queued, because fn may be done before exec has started. A direct quit at that moment would
    // have no effect and exec would then wait for ever; the queued one waits until the loop runs.
    QMetaObject::invokeMethod(
        &loop, [&loop] { loop.quit(); }, Qt::QueuedConnection);
  });
  // Repainting goes on, but keys and clicks are held back, so the user cannot start a second
  // action while the caller is still in the middle of the first.
  loop.exec(QEventLoop::ExcludeUserInputEvents);
  // After the join the caller may read failure and whatever fn wrote through its references; the
  // callers in this dialog rely on that for their results.
  worker.join();
  if (failure) std::rethrow_exception(failure);
}

// ---------------------------------------------------------------------------------------------
// One security's source: the address, the format and the fields, and a test download. When the
// address names an access key, its value is typed here (never shown, never prefilled), tried by
// the test and stored in the keyring with OK; "Schlüssel löschen" removes it from the keyring.
// The keyring is asked off the GUI thread: it may wait for its service or for the user to unlock it.
class PriceSourceDialog : public Dialog {
 public:
  enum Id {
    kUrl = 101,
    kFormat = 102,
    kSymbol = 103,
    kDate = 104,
    kPrice = 105,
    kTest = 106,
    kTestResult = 107,
    kKey = 108,
    kRemoveKey = 109,
    kKeyState = 110
  };

  // Without a source the fields stay empty and the format is CSV, the first entry. The reference
  // to home is kept, so it must outlive the dialog.
  PriceSourceDialog(QWidget* parent, const DataHome& home, std::int32_t nummer, const QString& name,
                    const std::optional<PriceSource>& source)
      : Dialog("KURSQUELLE", parent, kPriceSourceHelpContext), home_(home), nummer_(nummer) {
    Ui::KURSQUELLE ui;
    SetUp(ui);
    setWindowTitle("Kursquelle für " + name);
    auto* format = Control<QComboBox>(kFormat);
    // The order matters: index 1 stands for JSON here, below and in Entered.
    format->addItems({"CSV", "JSON"});
    if (source) {
      SetItemText(kUrl, FromUtf8(source->url));
      format->setCurrentIndex(source->format == SourceFormat::kJson ? 1 : 0);
      SetItemText(kSymbol, FromUtf8(source->symbol));
      SetItemText(kDate, FromUtf8(source->date_field));
      SetItemText(kPrice, FromUtf8(source->price_field));
    }
    NameValueByCaption(kKeyState, "Schlüsselbund");
    // A new source starts with an empty address, for which no change is reported, so the key
    // controls get their first state here.
    ShowKeyState();
    FocusItem(kUrl);
  }

 protected:
  bool Dispatch(int id, Notify what) override { return Map().Dispatch(*this, id, what); }

 private:
  static const MessageMap<PriceSourceDialog>& Map() {
    static const MessageMap<PriceSourceDialog> map{{
        {kUrl, Notify::Changed, &PriceSourceDialog::ShowKeyState},
        {kRemoveKey, Notify::Clicked, &PriceSourceDialog::RemoveKey},
        {kTest, Notify::Clicked, &PriceSourceDialog::Test},
        {cmd::kOk, Notify::Clicked, &PriceSourceDialog::Ok},
    }};
    return map;
  }

  // Reads the controls as they stand, without checking them; blanks around the entries are
  // dropped, so an address of blanks counts as empty in Ok.
  PriceSource Entered() const {
    return {nummer_,
            Control<QComboBox>(kFormat)->currentIndex() == 1 ? SourceFormat::kJson : SourceFormat::kCsv,
            ToUtf8(ItemText(kSymbol).trimmed()),
            ToUtf8(ItemText(kDate).trimmed()),
            ToUtf8(ItemText(kPrice).trimmed()),
            ToUtf8(ItemText(kUrl).trimmed())};
  }

  // The field a problem of the source is in; its text is shown in the result list.
  bool Checked(const PriceSource& source) {
    const std::string problem = CheckPriceSource(source);
    if (problem.empty()) return true;
    auto* list = Control<QListWidget>(kTestResult);
    list->clear();
    list->addItem(FromUtf8(problem));
    // The check gives a text but no field, so the field is found by trying. A template that fails
    // on its own points to the address.
    int field = kUrl;
    if (CheckUrlTemplate(source.url).empty()) {
      PriceSource without_price = source;
      // Puts in a price field that cannot be at fault by itself: the date path for JSON, which has
      // the same number of [*], or nothing for CSV. If this copy passes, the price was wrong. With
      // date "$[*].d" and price "$.c" the copy holds "$[*].d" twice and passes, so the focus goes
      // to the price; with a malformed date path the copy fails too and the focus goes to the
      // date.
      without_price.price_field = source.format == SourceFormat::kJson ? source.date_field : "";
      field = CheckPriceSource(without_price).empty() ? kPrice : kDate;
    }
    Beep();
    FocusItem(field);
    if (auto* edit = Control<QLineEdit>(field)) edit->selectAll();
    return false;
  }

  // The key the address names; an address rarely needs two, and the tool stores the others.
  std::string KeyName() const {
    const std::vector<std::string> names = KeyNames(ToUtf8(ItemText(kUrl).trimmed()));
    // An empty name means that the address names no key; the callers test for that before they ask
    // the keyring.
    return names.empty() ? std::string() : names.front();
  }

  // Whether the keyring holds a value for the named key, asked once per name.
  struct KeyState {
    // Two flags for three cases: no keyring, a keyring without the value, a keyring with it. The
    // value itself is not kept.
    bool reachable = false;
    bool stored = false;
  };
  // ShowKeyState runs at every change of the address, so the answer is remembered for as long as
  // the dialog is open, an unreachable keyring included. StoreTypedKey and RemoveKey update the
  // entry themselves. The reference stays valid when other names are added, since a std::map does
  // not move its entries.
  const KeyState& StateOf(const std::string& name) {
    auto known = known_.find(name);
    if (known != known_.end()) return known->second;
    KeyringAnswer answer;
    {
      Hourglass wait;
      RunOffTheGuiThread([&] { answer = LookUpKeyInKeyring(name); });
    }
    return known_[name] = {answer.reachable, answer.value.has_value()};
  }

  // Brings the key edit, the delete button and the state line into agreement with the address. It
  // has to run after anything that changes the address or the remembered state of the key.
  void ShowKeyState() {
    auto* edit = Control<QLineEdit>(kKey);
    const std::string name = KeyName();
    if (name.empty()) {
      edit->clear();
      EnableItem(kKey, false);
      EnableItem(kRemoveKey, false);
      SetItemText(kKeyState, "Die Adresse nennt keinen Zugangsschlüssel.");
      return;
    }
    const KeyState& state = StateOf(name);
    const QString key = FromUtf8(name);
    // A value that cannot be stored does not stay in a disabled edit.
    if (!state.reachable) edit->clear();
    EnableItem(kKey, state.reachable);
    EnableItem(kRemoveKey, state.stored);
    if (!state.reachable)
      SetItemText(kKeyState, "Kein Schlüsselbund erreichbar: der Wert von " + key +
                                 " kann nicht gespeichert werden; er wird aus " +
                                 FromUtf8(KeyEnvironmentVariable(name)) + " gelesen.");
    else if (state.stored)
      SetItemText(kKeyState, "Für " + key + " ist ein Wert im Schlüsselbund gespeichert.");
    else
      SetItemText(kKeyState, "Für " + key + " ist kein Wert im Schlüsselbund gespeichert.");
  }

  // A value typed for the key goes to the keyring, and the edit is emptied. False, with the
  // reason shown, when the keyring did not take it.
  bool StoreTypedKey() {
    auto* edit = Control<QLineEdit>(kKey);
    const std::string name = KeyName();
    // Having nothing to store counts as success, so Ok goes on when no key is named, the keyring
    // is out of reach or the edit was left empty.
    if (name.empty() || !edit->isEnabled() || edit->text().isEmpty()) return true;
    KeyringChange change;
    {
      Hourglass wait;
      // The text is copied into the closure before the thread starts, so the worker does not touch
      // the edit.
      RunOffTheGuiThread([&, value = ToUtf8(edit->text())] { change = StoreKeyInKeyring(name, value); });
    }
    if (!change.done) {
      SetItemText(kKeyState, "Der Schlüsselbund hat den Wert von " + FromUtf8(name) +
                                 " nicht angenommen; nichts wurde gespeichert.");
      Beep();
      // The typed value stays, selected, so that the user can try again; Ok sees false and leaves
      // the dialog open.
      FocusItem(kKey);
      edit->selectAll();
      return false;
    }
    edit->clear();
    // Recorded without asking the keyring again; ShowKeyState then enables the delete button from
    // this entry.
    known_[name] = {true, true};
    ShowKeyState();
    return true;
  }

  // Takes effect at once and not with OK: leaving the dialog by cancel does not bring the value
  // back.
  void RemoveKey() {
    const std::string name = KeyName();
    if (name.empty()) return Beep();
    KeyringChange change;
    {
      Hourglass wait;
      RunOffTheGuiThread([&] { change = RemoveKeyFromKeyring(name); });
    }
    if (!change.done) {
      SetItemText(kKeyState, "Der Schlüsselbund ist nicht erreichbar: der Wert von " + FromUtf8(name) +
                                 " wurde nicht gelöscht.");
      return Beep();
    }
    known_[name] = {true, false};
    ShowKeyState();
    // ShowKeyState has just disabled the button that was clicked, so the focus moves to the edit,
    // where a new value can be typed.
    FocusItem(kKey);
  }

  // The run's keys, with a value typed for the named key before the stored one: a test tries a
  // key before it is stored.
  UpdateOptions TestOptions() const {
    UpdateOptions options = DefaultOptions();
    auto* edit = Control<QLineEdit>(kKey);
    if (edit->isEnabled() && !edit->text().isEmpty()) {
      // The closure owns copies of the name, the typed value and the stored lookup, because it is
      // called from the worker thread, where the controls must not be read. A name other than the
      // first one in the address still goes to the stored lookup.
      options.keys = [name = KeyName(), typed = ToUtf8(edit->text()),
                      stored = options.keys](const std::string& n) -> std::optional<std::string> {
        return n == name ? std::optional(typed) : stored(n);
      };
    }
    return options;
  }

  // Tries the entries as they stand on the screen, before anything is saved: neither the source
  // nor a typed key is stored by a test.
  void Test() {
    const PriceSource source = Entered();
    if (!Checked(source)) return;
    UpdateResult result;
    {
      Hourglass wait;
      // TestOptions is evaluated here on the GUI thread, while the closure is built. Source and
      // result may be passed by reference because the call does not return before the worker is
      // done.
      RunOffTheGuiThread([&, options = TestOptions()] { result = TestPriceSource(home_, source, options); });
    }
    auto* list = Control<QListWidget>(kTestResult);
    list->clear();
    if (!result.shown_url.empty()) list->addItem("Adresse: " + FromUtf8(result.shown_url));
    if (!result.ok) {
      list->addItem("Fehler: " + FromUtf8(result.reason));
    } else if (!result.period) {
      // Success without a period means that there was nothing to fetch. The branch below reads the
      // period and may be reached only when there is one.
      list->addItem("Die Kurse sind auf dem neuesten Stand.");
    } else {
      list->addItem(QString("%1 Kurse vom %2 bis %3, %4 neu, %5 übersprungen")
                        .arg(result.prices.size())
                        .arg(Date(result.period->von))
                        .arg(Date(result.period->bis))
                        .arg(result.new_prices)
                        .arg(result.skipped));
      for (const KursRecord& k : result.prices)
        list->addItem(Date(k.Datum) + "  " + QString::fromStdString(FormatFixed(k.Kurs, 12, 2)));
    }
    FocusItem(kTestResult);
  }

  void Ok() {
    const PriceSource source = Entered();
    // Clearing the address is how a source is removed; the other fields are then neither checked
    // nor used, and a stored key stays in the keyring.
    if (source.url.empty()) {
      RemovePriceSource(home_, nummer_);
      return EndDialog(cmd::kOk);
    }
    // The order matters: the key is stored only for a source that passed the check, and the source
    // is written only after the keyring took the key. A refusal at either point leaves the sources
    // file as it was and the dialog open.
    if (!Checked(source) || !StoreTypedKey()) return;
    SetPriceSource(home_, source);
    EndDialog(cmd::kOk);
  }

  const DataHome& home_;
  std::int32_t nummer_;
  std::map<std::string, KeyState> known_;
};

// ---------------------------------------------------------------------------------------------
// What an update brought, per security.
class UpdateResultDialog : public Dialog {
 public:
  UpdateResultDialog(QWidget* parent, const std::vector<UpdateResult>& results,
                     const std::map<std::int32_t, QString>& names)
      : Dialog("KURSE_ERGEBNIS", parent, kPriceSourcesHelpContext) {
    Ui::KURSE_ERGEBNIS ui;
    SetUp(ui);
    std::size_t fresh = 0, failed = 0;
    auto* list = Control<QListWidget>(102);
    for (const UpdateResult& r : results) {
      fresh += r.new_prices;
      // A failed result adds 1, a good one 0.
      failed += !r.ok;
      auto name = names.find(r.nummer);
      // A number without a known name is shown as the number itself.
      list->addItem((name == names.end() ? QString::number(r.nummer) : name->second) + ": " + ResultText(r));
    }
    // Reads, for example, "3 Papiere, 5 neue Kurse gespeichert, 1 Fehler."
    SetItemText(101, QString("%1, %2 gespeichert, %3 Fehler.")
                         .arg(Counted(results.size(), "Papier", "Papiere"))
                         .arg(Counted(fresh, "neuer Kurs", "neue Kurse"))
                         .arg(failed));
    FocusItem(cmd::kOk);
  }
};

// ---------------------------------------------------------------------------------------------
// The modeless window of a running update: how many are done, which is loading, and a cancel
// button. It owns the thread of the run and stores its prices when the run ends.
class UpdateProgressWindow : public Dialog {
 public:
  UpdateProgressWindow(QWidget* frame, const DataHome& home, std::vector<std::int32_t> numbers, bool full,
                       std::map<std::int32_t, QString> names)
      : Dialog("KURSE_LADEN", frame, kPriceSourcesHelpContext), home_(home), names_(std::move(names)) {
    Ui::KURSE_LADEN ui;
    SetUp(ui);
    setModal(false);
    setAttribute(Qt::WA_DeleteOnClose);
    Control<QProgressBar>(103)->setRange(0, static_cast<int>(numbers.size()));
    // No security has the number -1, so this removes nothing from the loading list and just writes
    // "0 von n Papieren fertig".
    Progress(-1, 0, numbers.size());
    Running() = true;
    UpdateOptions options = DefaultOptions();
    options.full = full;
    options.dry_run = true;  // stored here, on the GUI thread
    // As the run itself writes nothing, the results have to carry the prices until Finished stores
    // them.
    options.keep_prices = true;
    // Started last, when the controls and flags are set up. The numbers are moved and the options
    // copied into the thread; home_ and cancel_ are used through the window, which therefore must
    // not go away before the thread has ended.
    worker_ = std::thread([this, numbers = std::move(numbers), options] {
      UpdateObserver observer;
      // The observer is called off the GUI thread, where controls must not be touched. Both
      // callbacks post a call to the window instead, with copies of the values they need, since
      // the result they are given may be gone when the call runs.
      observer.started = [this](std::int32_t n) {
        QMetaObject::invokeMethod(
            this, [this, n] { Loading(n); }, Qt::QueuedConnection);
      };
      observer.finished = [this](const UpdateResult& r, std::size_t done, std::size_t total) {
        QMetaObject::invokeMethod(
            this, [this, n = r.nummer, done, total] { Progress(n, done, total); }, Qt::QueuedConnection);
      };
      std::vector<UpdateResult> results;
      std::exception_ptr failure;
      try {
        results = UpdatePrices(home_, numbers, options, observer, &cancel_);
      } catch (...) {
        failure = std::current_exception();
      }
      // The worker's last use of the window. The call is posted after success and failure alike;
      // failure is null when the run went through.
      QMetaObject::invokeMethod(
          this, [this, results = std::move(results), failure] { Finished(results, failure); },
          Qt::QueuedConnection);
    });
  }
  // Covers a window destroyed in the middle of a run, for instance with its frame. The worker is
  // told to stop and waited for, because it still uses members of this object and destroying a
  // joinable thread would end the program. After Finished the thread is already joined.
  ~UpdateProgressWindow() override {
    cancel_ = true;
    if (worker_.joinable()) worker_.join();
    Running() = false;
  }

  // Whether an update runs; a second one waits for it.
  static bool& Running() {
    static bool running = false;
    return running;
  }

 protected:
  bool Dispatch(int id, Notify what) override {
    if (id == cmd::kCancel && what == Notify::Clicked) {
      Cancel();
      return true;
    }
    return false;
  }
  // Escape and the close button of the window arrive here. Both ask the run to stop instead of
  // closing, so the window stays until Finished has dealt with the results.
  void reject() override { Cancel(); }

 private:
  void Cancel() {
    // Just a request: the worker looks at the flag while it runs, and until it returns the window
    // shows that it is stopping.
    cancel_ = true;
    SetItemText(102, "Wird abgebrochen...");
    EnableItem(cmd::kCancel, false);
  }
  // The securities whose downloads run, by name.
  void ShowLoading() {
    // Reports still on their way from the worker must not overwrite "Wird abgebrochen...".
    if (cancel_) return;
    QStringList names;
    for (std::int32_t n : loading_) {
      auto name = names_.find(n);
      names << (name == names_.end() ? QString::number(n) : name->second);
    }
    SetItemText(102, names.isEmpty() ? QString() : "Lädt: " + names.join(", "));
  }
  void Loading(std::int32_t nummer) {
    // A list and not a single number, as several downloads may be under way at once.
    loading_.push_back(nummer);
    ShowLoading();
  }
  void Progress(std::int32_t finished, std::size_t done, std::size_t total) {
    loading_.erase(std::remove(loading_.begin(), loading_.end(), finished), loading_.end());
    ShowLoading();
    SetItemText(101, QString("%1 von %2 Papieren fertig").arg(done).arg(total));
    Control<QProgressBar>(103)->setValue(static_cast<int>(done));
  }
  void Finished(const std::vector<UpdateResult>& results, const std::exception_ptr& failure) {
    // The worker posted this call as its last step, so the wait is short. It also leaves the
    // destructor nothing to join.
    worker_.join();
    QWidget* frame = parentWidget();
    hide();
    // Asked for before anything below can throw, so the window goes away after a failure too. The
    // deletion waits until control is back in the event loop that delivered this call; the loop of
    // the result dialog below does not trigger it, so names_ stays valid there.
    deleteLater();
    Running() = false;
    if (failure) std::rethrow_exception(failure);  // a file error reaches the run-time error box
    {
      // The frame stayed usable: a security deleted meanwhile gets no price file back.
      Hourglass wait;
      std::set<std::int32_t> listed;
      // Read anew, because the names passed to the window date from before the download.
      for (const PapierRecord& p : ReadAllSecurities(home_)) listed.insert(p.Nummer);
      std::vector<PriceEntry> entries = PriceEntriesOf(results);
      std::erase_if(entries, [&](const PriceEntry& e) { return !listed.count(e.Nummer); });
      if (!entries.empty()) StorePrices(home_, entries);
    }
    // Comes after the storing: if that throws, the list does not claim prices that were not saved.
    for (const UpdateResult& r : results) LastResults()[r.nummer] = ResultText(r);
    UpdateResultDialog(frame, results, names_).Execute();
  }

  const DataHome& home_;
  std::map<std::int32_t, QString> names_;
  std::vector<std::int32_t> loading_;
  // Atomic, because the GUI thread sets it while the worker reads it.
  std::atomic<bool> cancel_{false};
  std::thread worker_;
};

// ---------------------------------------------------------------------------------------------
class PriceSourcesDialog : public Dialog {
 public:
  // kUpdate and kFull are also the values Execute returns, by which RunPriceSources tells the two
  // updates from other ways of closing.
  enum Id { kList = 101, kEdit = 102, kUpdate = 103, kFull = 104 };

  PriceSourcesDialog(QWidget* parent, const DataHome& home)
      : Dialog("KURSQUELLEN", parent, kPriceSourcesHelpContext), home_(home) {
    Ui::KURSQUELLEN ui;
    SetUp(ui);
    auto* list = Control<QTreeWidget>(kList);
    list->setHeaderLabels({"Papier", "Kursquelle", "Neuester Kurs", "Ergebnis"});
    list->setUniformRowHeights(true);
    securities_ = ReadAllSecurities(home_);
    std::vector<std::int32_t> numbers;
    for (const PapierRecord& r : securities_) {
      numbers.push_back(r.Nummer);
      names_[r.Nummer] = FromCp1252(r.Name);
    }
    // Asked in the order of securities_, so ranges[i] belongs to securities_[i].
    const std::vector<PriceRange> ranges = ReadPriceRanges(home_, numbers);
    ReadSources();
    QList<QTreeWidgetItem*> items;
    // Row i of the list is securities_[i]. ShowRow, Edit and Start all translate between the two
    // by position, so the list must not be sorted or filtered without changing them.
    for (std::size_t i = 0; i < securities_.size(); ++i) {
      auto* item = new QTreeWidgetItem;
      item->setText(2, ranges[i].last ? Date(ranges[i].last->Datum) : QString(kNoDatumText.data()));
      items.append(item);
    }
    list->addTopLevelItems(items);
    // ShowRow looks its item up in the tree, so the rows have to be added first.
    for (std::size_t i = 0; i < securities_.size(); ++i) ShowRow(static_cast<int>(i));
    for (int c = 0; c < 3; ++c) list->resizeColumnToContents(c);
    // A long address would push the last two columns out of view, so its column is capped at 320
    // pixels.
    list->setColumnWidth(1, std::min(list->columnWidth(1), 320));
    connect(list, &QTreeWidget::itemActivated, this, [this] { Edit(); });
    FocusItem(kList);
  }

  // The securities to update: the chosen ones, or every one with a source when none is chosen.
  const std::vector<std::int32_t>& Chosen() const { return chosen_; }
  const std::map<std::int32_t, QString>& Names() const { return names_; }

 protected:
  bool Dispatch(int id, Notify what) override { return Map().Dispatch(*this, id, what); }

 private:
  static const MessageMap<PriceSourcesDialog>& Map() {
    static const MessageMap<PriceSourcesDialog> map{{
        {kEdit, Notify::Clicked, &PriceSourcesDialog::Edit},
        {kUpdate, Notify::Clicked, &PriceSourcesDialog::Update},
        {kFull, Notify::Clicked, &PriceSourcesDialog::UpdateFull},
    }};
    return map;
  }

  void ReadSources() {
    // Starts from empty, so that a source removed in the dialog also disappears from the map.
    sources_.clear();
    for (PriceSource& s : ReadPriceSources(home_)) sources_.emplace(s.nummer, std::move(s));
  }

  // Leaves out the newest price, which the constructor fills in: editing a source does not change
  // any stored price.
  void ShowRow(int row) {
    QTreeWidgetItem* item = Control<QTreeWidget>(kList)->topLevelItem(row);
    const std::int32_t nummer = securities_[static_cast<std::size_t>(row)].Nummer;
    auto source = sources_.find(nummer);
    item->setText(0, names_[nummer]);
    item->setText(1, source == sources_.end() ? QString("-") : FromUtf8(source->second.url));
    auto last = LastResults().find(nummer);
    item->setText(3, last == LastResults().end() ? QString() : last->second);
  }

  void Edit() {
    // The chosen security: the current entry when it is chosen, else the first chosen one.
    auto* list = Control<QTreeWidget>(kList);
    QTreeWidgetItem* item = list->currentItem();
    // value(0) gives a null pointer when nothing is selected, which becomes row -1 and a beep.
    if (item == nullptr || !item->isSelected()) item = list->selectedItems().value(0);
    const int row = item == nullptr ? -1 : list->indexOfTopLevelItem(item);
    if (row < 0) return Beep();
    const std::int32_t nummer = securities_[static_cast<std::size_t>(row)].Nummer;
    auto source = sources_.find(nummer);
    PriceSourceDialog dialog(this, home_, nummer, names_[nummer],
                             source == sources_.end() ? std::nullopt : std::optional(source->second));
    if (dialog.Execute() != cmd::kOk) return;
    // The source dialog wrote the file itself and does not hand the source back, so the file is
    // read again. After a cancel the row stays as it is.
    ReadSources();
    ShowRow(row);
  }

  void Start(int how) {
    auto* list = Control<QTreeWidget>(kList);
    // An earlier attempt that ended in a beep may have left numbers behind.
    chosen_.clear();
    const bool all = list->selectedItems().isEmpty();
    for (std::size_t i = 0; i < securities_.size(); ++i) {
      const bool chosen = all || list->topLevelItem(static_cast<int>(i))->isSelected();
      const std::int32_t nummer = securities_[i].Nummer;
      // Securities without a source are passed over silently: with two rows selected and a source
      // for one of them, one number is taken.
      if (chosen && sources_.count(nummer)) chosen_.push_back(nummer);
    }
    // Nothing to load, or a run still under way: the dialog stays open and the selection is kept.
    if (chosen_.empty() || UpdateProgressWindow::Running()) return Beep();
    EndDialog(how);
  }
  void Update() { Start(kUpdate); }
  void UpdateFull() { Start(kFull); }

  const DataHome& home_;
  std::vector<PapierRecord> securities_;
  std::map<std::int32_t, QString> names_;
  std::map<std::int32_t, PriceSource> sources_;
  std::vector<std::int32_t> chosen_;
};

}  // namespace

void RunPriceSources(QWidget* frame, const DataHome& home) {
  if (CountSecurities(home) == 0) return Beep();
  PriceSourcesDialog dialog(frame, home);
  const int result = dialog.Execute();
  if (result != PriceSourcesDialog::kUpdate && result != PriceSourcesDialog::kFull) return;
  // The window takes the numbers and names by value, as the dialog is destroyed when this function
  // returns. It deletes itself at the end of the run, so nobody keeps the pointer. It does hold on
  // to home by reference, which must therefore outlive the run.
  auto* progress = new UpdateProgressWindow(frame, home, dialog.Chosen(), result == PriceSourcesDialog::kFull,
                                            dialog.Names());
  progress->show();
}

}  // namespace tresolin
