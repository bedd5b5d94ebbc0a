// SPDX-License-Identifier: GPL-3.0-or-later
#include <QAction>
#include <QMenu>
#include <QSignalSpy>
#include <gtest/gtest.h>

#include "desktop/dbus/TQtDBusMenuExporter.h"
#include "tests/dbus/TestBus.h"

namespace {

// The interface name and object path the exporter is published at, and that every call from the
// rig is addressed to.
const QString MenuInterface = QStringLiteral("com.canonical.dbusmenu");
const QString MenuPath = QStringLiteral("/MenuBar");

// A menu as the banner's, published on a private bus, and a host's connection that reads it.
struct TMenuRig {
  // Builds a menu with a mnemonic, a disabled entry, a two-entry submenu, a separator, a checked
  // entry and a label holding an underscore and a doubled ampersand, then exports it. Calls go
  // through Client, a second connection under its own name, as a separate host's would.
  explicit TMenuRig(const QString& Name)
      : Bus(Name), Client(QDBusConnection::connectToBus(Bus.Address, Name + QStringLiteral("-host"))),
        FClientName(Name + QStringLiteral("-host"))
  {
    Plain = Menu.addAction(QStringLiteral("&Voir le détail"));
    Disabled = Menu.addAction(QStringLiteral("Raccrocher"));
    Disabled->setEnabled(false);
    Sub = Menu.addMenu(QStringLiteral("Jour de R.A.Z."));
    Changer = Sub->addAction(QStringLiteral("Changer"));
    Sub->addAction(QStringLiteral("Voir"));
    Separator = Menu.addSeparator();
    Checked = Menu.addAction(QStringLiteral("Masquer"));
    Checked->setCheckable(true);
    Checked->setChecked(true);
    Marks = Menu.addAction(QStringLiteral("a_b && c"));
    // The exporter is made only after every entry is added, so its first layout already holds them
    // all.
    Exporter = std::make_unique<TQtDBusMenuExporter>(&Menu);
    Exported = Exporter->Export(*Bus.Connection, MenuPath);
  }
  // The exporter goes first, while the menu and bus still exist. The client connection was opened
  // under FClientName, so it is closed by that name.
  ~TMenuRig()
  {
    Exporter.reset();
    QDBusConnection::disconnectFromBus(FClientName);
  }

  // Call Method on the menu with Arguments, as a host does; answer the reply.
  QDBusMessage Call(const QString& Method, const QVariantList& Arguments)
  {
    // Addressed to the exporting connection's unique name, since the test bus owns no well-known
    // name for the menu.
    QDBusMessage Message =
        QDBusMessage::createMethodCall(Bus.Connection->baseService(), MenuPath, MenuInterface, Method);
    Message.setArguments(Arguments);
    return CallAndWait(Client, Message);
  }
  // Answer the layout under Parent down to Depth levels, as GetLayout gives it.
  TDBusMenuLayoutItem Layout(int Parent = 0, int Depth = -1)
  {
    const QDBusMessage Reply = Call(QStringLiteral("GetLayout"), {Parent, Depth, QStringList()});
    // A failed call, or a reply without the revision and layout pair, gives a default item.
    // Otherwise the layout is the second argument.
    if (Reply.type() != QDBusMessage::ReplyMessage || Reply.arguments().size() != 2)
      return {};
    return qdbus_cast<TDBusMenuLayoutItem>(Reply.arguments().at(1));
  }
  // Send a click on the entry Id; answer the reply.
  QDBusMessage Click(int Id)
  {
    // An Event carries the id, the event name, an empty variant as data and a timestamp of 0.
    return Call(QStringLiteral("Event"), {Id, QStringLiteral("clicked"), QVariant::fromValue(QDBusVariant(QString())),
                                          uint(0)});
  }

  TTestBus Bus;
  QDBusConnection Client;
  QMenu Menu;
  QAction* Plain;
  QAction* Disabled;
  QMenu* Sub;
  QAction* Changer;
  QAction* Separator;
  QAction* Checked;
  QAction* Marks;
  std::unique_ptr<TQtDBusMenuExporter> Exporter;
  bool Exported = false;

private:
  // The name the client connection was opened under, needed again to close it.
  QString FClientName;
};

// Answer the entry of Layout (at any depth) whose label is Label, or an entry of id -1.
TDBusMenuLayoutItem Find(const TDBusMenuLayoutItem& Layout, const QString& Label)
{
  // Searches depth first, in child order, and answers the first match. An id of -1 means nothing
  // matched, so it must never be a real entry's id (the root's is 0).
  for (const TDBusMenuLayoutItem& Child : Layout.Children) {
    if (Child.Properties.value(QStringLiteral("label")).toString() == Label)
      return Child;
    const TDBusMenuLayoutItem Found = Find(Child, Label);
    if (Found.Id != -1)
      return Found;
  }
  return {-1, {}, {}};
}

// Run the event loop until what was posted to it so far has run.
void Settle()
{
  // A queued call runs only after the events already posted, so once Done is set everything posted
  // before it has run.
  bool Done = false;
  QMetaObject::invokeMethod(QCoreApplication::instance(), [&Done] { Done = true; }, Qt::QueuedConnection);
  WaitFor([&Done] { return Done; });
}

// Answer the labels of Item's children.
QStringList Labels(const TDBusMenuLayoutItem& Item)
{
  // A child without a label contributes an empty string.
  QStringList Found;
  for (const TDBusMenuLayoutItem& Child : Item.Children)
    Found.append(Child.Properties.value(QStringLiteral("label")).toString());
  return Found;
}

TEST(TQtDBusMenuExporterTest, TheLayoutHoldsEveryEntryWithItsState)
{
  TMenuRig Rig(QStringLiteral("menu-layout"));
  ASSERT_TRUE(Rig.Exported);
  const TDBusMenuLayoutItem Root = Rig.Layout();
  ASSERT_EQ(Root.Id, 0);
  EXPECT_EQ(Root.Properties.value(QStringLiteral("children-display")).toString(), QStringLiteral("submenu"));
  // Plain, Disabled, Sub, Separator, Checked and Marks, in the order added, so the separator sits
  // at index 3.
  ASSERT_EQ(Root.Children.size(), 6);
  EXPECT_EQ(Root.Children.at(3).Properties.value(QStringLiteral("type")).toString(), QStringLiteral("separator"));

  // Labels are in their exported form: & becomes _, && becomes & and _ becomes __. An empty string
  // means the property is absent, since a missing key reads back as an empty string.
  const struct {
    const char* Label;
    bool Enabled;
    const char* ToggleType;
    int ToggleState;
    const char* ChildrenDisplay;
  } Cases[] = {
      {"_Voir le détail", true, "", 0, ""},
      {"Raccrocher", false, "", 0, ""},
      {"Jour de R.A.Z.", true, "", 0, "submenu"},
      {"Changer", true, "", 0, ""},
      {"Masquer", true, "checkmark", 1, ""},
      {"a__b & c", true, "", 0, ""},
  };
  for (const auto& Case : Cases) {
    const QString Label = QString::fromUtf8(Case.Label);
    const TDBusMenuLayoutItem Item = Find(Root, Label);
    ASSERT_NE(Item.Id, -1) << Case.Label;
    EXPECT_EQ(Item.Properties.value(QStringLiteral("enabled")).toBool(), Case.Enabled) << Case.Label;
    EXPECT_EQ(Item.Properties.value(QStringLiteral("toggle-type")).toString(), QString::fromUtf8(Case.ToggleType))
        << Case.Label;
    // The default of 0 lets an absent toggle-state read as 0.
    EXPECT_EQ(Item.Properties.value(QStringLiteral("toggle-state"), 0).toInt(), Case.ToggleState) << Case.Label;
    EXPECT_EQ(Item.Properties.value(QStringLiteral("children-display")).toString(),
              QString::fromUtf8(Case.ChildrenDisplay))
        << Case.Label;
  }

  // The submenu alone, and a layout cut at its first level.
  const int SubId = Find(Root, QStringLiteral("Jour de R.A.Z.")).Id;
  // A layout rooted at the submenu's id answers only its own two entries.
  EXPECT_EQ(Labels(Rig.Layout(SubId)), (QStringList{QStringLiteral("Changer"), QStringLiteral("Voir")}));
  // Depth 1 keeps the top entries without their children, so Sub (index 2) has none. Depth 0 keeps
  // only the root.
  const TDBusMenuLayoutItem Shallow = Rig.Layout(0, 1);
  ASSERT_EQ(Shallow.Children.size(), 6);
  EXPECT_TRUE(Shallow.Children.at(2).Children.isEmpty()) << "depth 1 stops above the submenu's entries";
  EXPECT_TRUE(Rig.Layout(0, 0).Children.isEmpty());

  // One property, a group of them, and an id that names nothing.
  const QDBusMessage Label = Rig.Call(QStringLiteral("GetProperty"), {SubId, QStringLiteral("label")});
  ASSERT_EQ(Label.type(), QDBusMessage::ReplyMessage);
  EXPECT_EQ(Label.arguments().at(0).value<QDBusVariant>().variant().toString(), QStringLiteral("Jour de R.A.Z."));
  // Asks for one property of SubId and of 999. The unknown id is left out of the reply, and only
  // the asked property comes back.
  const QDBusMessage Group = Rig.Call(QStringLiteral("GetGroupProperties"),
                                      {QVariant::fromValue(QList<int>{SubId, 999}), QStringList{QStringLiteral("label")}});
  ASSERT_EQ(Group.type(), QDBusMessage::ReplyMessage);
  const auto Properties = qdbus_cast<TDBusMenuItemPropertiesList>(Group.arguments().at(0));
  ASSERT_EQ(Properties.size(), 1);
  EXPECT_EQ(Properties.at(0).Id, SubId);
  EXPECT_EQ(Properties.at(0).Properties.keys(), QStringList{QStringLiteral("label")});
  // GetLayout, GetProperty and Event each answer an error for an id that names nothing.
  for (const QDBusMessage& Unknown : {Rig.Call(QStringLiteral("GetLayout"), {999, -1, QStringList()}),
                                      Rig.Call(QStringLiteral("GetProperty"), {999, QStringLiteral("label")}),
                                      Rig.Click(999)})
    EXPECT_EQ(Unknown.type(), QDBusMessage::ErrorMessage);

  // The menu's own properties.
  const QDBusMessage Version = GetProperty(Rig.Client, Rig.Bus.Connection->baseService(), MenuPath, MenuInterface,
                                           QStringLiteral("Version"));
  // The menu object's Version property, read through the standard properties interface.
  EXPECT_EQ(Version.arguments().value(0).value<QDBusVariant>().variant().toUInt(), 3u);
}

TEST(TQtDBusMenuExporterTest, AClickRunsOnlyAnEnabledCommand)
{
  TMenuRig Rig(QStringLiteral("menu-click"));
  ASSERT_TRUE(Rig.Exported);
  const TDBusMenuLayoutItem Root = Rig.Layout();
  // Each case points to its action through a member pointer, with the number of triggers a click
  // should give.
  const struct {
    const char* Label;
    QAction* TMenuRig::*Action;
    int Triggered;
  } Cases[] = {
      {"_Voir le détail", &TMenuRig::Plain, 1},
      {"Changer", &TMenuRig::Changer, 1},
      {"Raccrocher", &TMenuRig::Disabled, 0},
      {"Masquer", &TMenuRig::Checked, 1},
  };
  for (const auto& Case : Cases) {
    QAction* Action = Rig.*Case.Action;
    // A fresh spy per case, so each count covers that case's click alone.
    QSignalSpy Triggered(Action, &QAction::triggered);
    const int Id = Find(Root, QString::fromUtf8(Case.Label)).Id;
    ASSERT_NE(Id, -1) << Case.Label;
    // The reply arrives first, so Settle must run before the trigger count is read.
    EXPECT_EQ(Rig.Click(Id).type(), QDBusMessage::ReplyMessage) << Case.Label;
    // The command runs from the event loop, after the reply.
    Settle();
    EXPECT_EQ(Triggered.count(), Case.Triggered) << Case.Label;
  }
  // Checked started checked, so its one click above unchecked it.
  EXPECT_FALSE(Rig.Checked->isChecked()) << "a click toggles a check mark as the menu does";

  // The submenu's own entry and a separator run nothing.
  QSignalSpy Any(&Rig.Menu, &QMenu::triggered);
  // Sub's own entry and the separator at index 3.
  for (const int Id : {Find(Root, QStringLiteral("Jour de R.A.Z.")).Id, Root.Children.at(3).Id})
    Rig.Click(Id);
  Settle();
  EXPECT_EQ(Any.count(), 0);

  // A group of events answers the ids that name nothing.
  TDBusMenuEventList Events{{Find(Root, QStringLiteral("_Voir le détail")).Id, QStringLiteral("clicked"),
                             QDBusVariant(QString()), 0},
                            {4242, QStringLiteral("clicked"), QDBusVariant(QString()), 0}};
  QSignalSpy Plain(Rig.Plain, &QAction::triggered);
  const QDBusMessage Group = Rig.Call(QStringLiteral("EventGroup"), {QVariant::fromValue(Events)});
  ASSERT_EQ(Group.type(), QDBusMessage::ReplyMessage);
  EXPECT_EQ(qdbus_cast<QList<int>>(Group.arguments().at(0)), QList<int>{4242});
  // The trigger comes from the event loop after the reply, hence WaitFor.
  EXPECT_TRUE(WaitFor([&] { return Plain.count() == 1; }));
}

TEST(TQtDBusMenuExporterTest, ChangesAreSentAndIdsStay)
{
  TMenuRig Rig(QStringLiteral("menu-change"));
  ASSERT_TRUE(Rig.Exported);
  const QString Service = Rig.Bus.Connection->baseService();
  // Both recorders listen on the client connection, as a host would.
  TSignalRecorder Layouts(Rig.Client, Service, MenuPath, MenuInterface, QStringLiteral("LayoutUpdated"));
  TSignalRecorder Updates(Rig.Client, Service, MenuPath, MenuInterface, QStringLiteral("ItemsPropertiesUpdated"));
  ASSERT_TRUE(Layouts.Connected && Updates.Connected);
  const TDBusMenuLayoutItem Before = Rig.Layout();
  const int PlainId = Find(Before, QStringLiteral("_Voir le détail")).Id;
  const int CheckedId = Find(Before, QStringLiteral("Masquer")).Id;
  const int SubId = Find(Before, QStringLiteral("Jour de R.A.Z.")).Id;

  // A caption and an enabled state change together: one signal carries what changed.
  Rig.Plain->setText(QStringLiteral("&Historique"));
  Rig.Disabled->setEnabled(true);
  ASSERT_TRUE(WaitFor([&] { return !Updates.Signals.isEmpty(); }));
  auto Updated = qdbus_cast<TDBusMenuItemPropertiesList>(Updates.Signals.at(0).arguments().at(0));
  QMap<int, QVariantMap> ById;
  for (const TDBusMenuItemProperties& Item : Updated)
    ById.insert(Item.Id, Item.Properties);
  EXPECT_EQ(ById.value(PlainId).value(QStringLiteral("label")).toString(), QStringLiteral("_Historique"));
  EXPECT_EQ(ById.value(Find(Before, QStringLiteral("Raccrocher")).Id).value(QStringLiteral("enabled")), QVariant(true));

  // An entry that loses its check mark loses the properties that said so.
  Updates.Signals.clear();
  // The removed-properties list is the signal's second argument. It holds only Checked's id with
  // both toggle names, sorted here because their order is not fixed.
  Rig.Checked->setCheckable(false);
  ASSERT_TRUE(WaitFor([&] { return !Updates.Signals.isEmpty(); }));
  const auto Removed = qdbus_cast<TDBusMenuItemKeysList>(Updates.Signals.at(0).arguments().at(1));
  ASSERT_EQ(Removed.size(), 1);
  EXPECT_EQ(Removed.at(0).Id, CheckedId);
  QStringList Names = Removed.at(0).Names;
  Names.sort();
  EXPECT_EQ(Names, (QStringList{QStringLiteral("toggle-state"), QStringLiteral("toggle-type")}));

  // An entry added to the submenu: the layout is sent again under it, and the other entries keep their ids.
  Rig.Sub->addAction(QStringLiteral("Effacer"));
  ASSERT_TRUE(WaitFor([&] { return !Layouts.Signals.isEmpty(); }));
  // The revision grows past 1 and the parent is SubId, so only the submenu's part needs reading
  // again.
  EXPECT_GT(Layouts.Signals.at(0).arguments().at(0).toUInt(), 1u);
  EXPECT_EQ(Layouts.Signals.at(0).arguments().at(1).toInt(), SubId);
  const TDBusMenuLayoutItem After = Rig.Layout();
  EXPECT_EQ(Find(After, QStringLiteral("_Historique")).Id, PlainId);
  EXPECT_EQ(Find(After, QStringLiteral("Masquer")).Id, CheckedId);
  EXPECT_EQ(Labels(Find(After, QStringLiteral("Jour de R.A.Z."))),
            (QStringList{QStringLiteral("Changer"), QStringLiteral("Voir"), QStringLiteral("Effacer")}));
  // The new entry's id differs from every top-level id seen before the change.
  const int Added = Find(After, QStringLiteral("Effacer")).Id;
  for (const TDBusMenuLayoutItem& Item : Before.Children)
    EXPECT_NE(Item.Id, Added);

  // An entry removed from the top: the layout is sent again from the root.
  Layouts.Signals.clear();
  Rig.Menu.removeAction(Rig.Marks);
  ASSERT_TRUE(WaitFor([&] { return !Layouts.Signals.isEmpty(); }));
  // Parent 0 means the root layout changed.
  EXPECT_EQ(Layouts.Signals.at(0).arguments().at(1).toInt(), 0);
  EXPECT_EQ(Find(Rig.Layout(), QStringLiteral("a__b & c")).Id, -1);
}

TEST(TQtDBusMenuExporterTest, MnemonicsBecomeUnderscores)
{
  const struct {
    const char* Caption;
    const char* Label;
  } Cases[] = {
      {"&Quitter", "_Quitter"}, {"Voir && revoir", "Voir & revoir"}, {"jour_raz", "jour__raz"},
      {"Fin &", "Fin &"},      {"Sans marque", "Sans marque"},
  };
  // & before a letter becomes _, && becomes &, _ becomes __, a lone trailing & and a label without
  // marks stay as they are.
  for (const auto& Case : Cases)
    EXPECT_EQ(DBusMenuLabel(QString::fromUtf8(Case.Caption)), QString::fromUtf8(Case.Label)) << Case.Caption;
}

} // namespace
