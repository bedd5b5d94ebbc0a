// SPDX-License-Identifier: GPL-3.0-or-later
// A Qt menu published over com.canonical.dbusmenu, the menu a StatusNotifierItem names.
#pragma once
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusVariant>
#include <QHash>
#include <QMenu>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QStringList>
#include <QVariantMap>


// One entry of a layout, (ia{sv}av): its id, its properties, its children (each a variant holding the same).
struct TDBusMenuLayoutItem {
  int Id = 0;
  QVariantMap Properties;
  QList<TDBusMenuLayoutItem> Children;
};
// The properties of one entry, (ia{sv}).
struct TDBusMenuItemProperties {
  int Id = 0;
  QVariantMap Properties;
};
// The names of the properties an entry lost, (ias).
struct TDBusMenuItemKeys {
  int Id = 0;
  QStringList Names;
};
// One event of a group, (isvu).
struct TDBusMenuEvent {
  int Id = 0;
  QString EventId;
  QDBusVariant Data;
  uint Timestamp = 0;
};
// The lists as the bus carries them.  Slots and signals name them in full: QtDBus finds their types by the
// names written there.
using TDBusMenuItemPropertiesList = QList<TDBusMenuItemProperties>;
using TDBusMenuItemKeysList = QList<TDBusMenuItemKeys>;
using TDBusMenuEventList = QList<TDBusMenuEvent>;

QDBusArgument& operator<<(QDBusArgument& Argument, const TDBusMenuLayoutItem& Item);
const QDBusArgument& operator>>(const QDBusArgument& Argument, TDBusMenuLayoutItem& Item);
QDBusArgument& operator<<(QDBusArgument& Argument, const TDBusMenuItemProperties& Item);
const QDBusArgument& operator>>(const QDBusArgument& Argument, TDBusMenuItemProperties& Item);
QDBusArgument& operator<<(QDBusArgument& Argument, const TDBusMenuItemKeys& Item);
const QDBusArgument& operator>>(const QDBusArgument& Argument, TDBusMenuItemKeys& Item);
QDBusArgument& operator<<(QDBusArgument& Argument, const TDBusMenuEvent& Event);
const QDBusArgument& operator>>(const QDBusArgument& Argument, TDBusMenuEvent& Event);

Q_DECLARE_METATYPE(TDBusMenuLayoutItem)
Q_DECLARE_METATYPE(TDBusMenuItemProperties)
Q_DECLARE_METATYPE(TDBusMenuItemKeys)
Q_DECLARE_METATYPE(TDBusMenuEvent)

// Register the menu's D-Bus types with Qt; once is enough, more is harmless.
void RegisterDBusMenuTypes();

// Turn a Qt caption's '&' mnemonics into dbusmenu's '_' ones: "&Fichier" is "_Fichier", "&&" a plain '&',
// and a plain '_' is doubled.
QString DBusMenuLabel(const QString& Caption);

// Publishes a QMenu, its submenus and each entry's caption, enabled state,
// visibility and check mark, following every change: an entry added or removed
// sends LayoutUpdated, a changed entry ItemsPropertiesUpdated.  An entry keeps
// its id while it lives.  An Event "clicked" on an enabled entry triggers its
// action from the event loop, as a click in the menu does; the caller has its
// answer first, so a dialog the command opens does not hold the call.
class TQtDBusMenuExporter : public QObject, protected QDBusContext {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "com.canonical.dbusmenu")
  Q_PROPERTY(uint Version READ Version)
  Q_PROPERTY(QString TextDirection READ TextDirection)
  Q_PROPERTY(QString Status READ Status)
  Q_PROPERTY(QStringList IconThemePath READ IconThemePath)

public:
  // Publish Menu, which may be destroyed first.
  explicit TQtDBusMenuExporter(QMenu* Menu, QObject* Parent = nullptr);
  ~TQtDBusMenuExporter() override;

  // Put the menu on Bus at Path; answer false when the path is taken.
  bool Export(const QDBusConnection& Bus, const QString& Path);
  // Take the menu off the bus it was put on.
  void Withdraw();
  // Answer the menu published.
  QMenu* Menu() const { return FMenu; }
  // Answer the layout's revision, raised at each change of the entries.
  uint Revision() const { return FRevision; }

  uint Version() const { return 3; }
  QString TextDirection() const;
  QString Status() const { return QStringLiteral("normal"); }
  QStringList IconThemePath() const { return {}; }

public Q_SLOTS:
  Q_SCRIPTABLE uint GetLayout(int ParentId, int RecursionDepth, const QStringList& PropertyNames,
                              TDBusMenuLayoutItem& Layout);
  Q_SCRIPTABLE QList<TDBusMenuItemProperties> GetGroupProperties(const QList<int>& Ids, const QStringList& PropertyNames);
  Q_SCRIPTABLE QDBusVariant GetProperty(int Id, const QString& Name);
  Q_SCRIPTABLE void Event(int Id, const QString& EventId, const QDBusVariant& Data, uint Timestamp);
  Q_SCRIPTABLE QList<int> EventGroup(const QList<TDBusMenuEvent>& Events);
  Q_SCRIPTABLE bool AboutToShow(int Id);
  Q_SCRIPTABLE QList<int> AboutToShowGroup(const QList<int>& Ids, QList<int>& IdErrors);

Q_SIGNALS:
  Q_SCRIPTABLE void ItemsPropertiesUpdated(const QList<TDBusMenuItemProperties>& UpdatedProps,
                                           const QList<TDBusMenuItemKeys>& RemovedProps);
  Q_SCRIPTABLE void LayoutUpdated(uint Revision, int Parent);
  Q_SCRIPTABLE void ItemActivationRequested(int Id, uint Timestamp);

protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
  // Answer the id of Action, giving it one when it has none.
  int IdOf(QAction* Action);
  // Answer the action Id names, nullptr for the menu itself or an unknown id.
  QAction* ActionOf(int Id) const;
  // Answer whether Id names the menu or one of its entries.
  bool Known(int Id) const;
  // Answer the menu Id opens: the menu itself for 0, a submenu, or nullptr.
  QMenu* MenuOf(int Id) const;
  // Answer the properties of the entry Id, only those named in Names when it is not empty.
  QVariantMap PropertiesOf(int Id, const QStringList& Names = {});
  // Answer the entry Id with its children down to Depth levels (all of them when Depth is negative).
  TDBusMenuLayoutItem LayoutOf(int Id, int Depth, const QStringList& Names);
  // Follow the entries of Menu.
  void Watch(QMenu* Menu);
  // Run a click on the entry Id from the event loop; answer false when no enabled entry takes it.
  bool Click(int Id);
  // Send the changes gathered since the last turn of the event loop.
  void SendChanges();
  // Gather a change for the next turn of the event loop.
  void Gather();
  // Refuse the call under way with the D-Bus error of an unknown id.
  void RefuseId(int Id);

  QPointer<QMenu> FMenu;
  QDBusConnection FBus;
  QString FPath;
  QHash<QAction*, int> FIds;
  QHash<int, QPointer<QAction>> FActions;
  // The properties each entry was last published with, to send only what changed.
  QHash<int, QVariantMap> FSent;
  QSet<int> FChanged;
  QSet<int> FChangedMenus;
  int FNextId = 1;
  uint FRevision = 1;
  bool FPending = false;
};
