// SPDX-License-Identifier: GPL-3.0-or-later
#include "desktop/dbus/TQtDBusMenuExporter.h"

#include <QAction>
#include <QActionEvent>
#include <QActionGroup>
#include <QDBusMetaType>
#include <QGuiApplication>
#include <QMenu>
#include <utility>

// Writes a layout item as (id, properties, av): each child is wrapped in its own variant and
// written through this same operator, which needs RegisterDBusMenuTypes to have run.
QDBusArgument& operator<<(QDBusArgument& Argument, const TDBusMenuLayoutItem& Item)
{
  Argument.beginStructure();
  Argument << Item.Id << Item.Properties;
  // Naming the element type keeps the array's signature valid when there are no children.
  Argument.beginArray(qMetaTypeId<QDBusVariant>());
  for (const TDBusMenuLayoutItem& Child : Item.Children)
    Argument << QDBusVariant(QVariant::fromValue(Child));
  Argument.endArray();
  Argument.endStructure();
  return Argument;
}

const QDBusArgument& operator>>(const QDBusArgument& Argument, TDBusMenuLayoutItem& Item)
{
  Argument.beginStructure();
  Argument >> Item.Id >> Item.Properties;
  // Children are cleared first, so an Item that is read into again does not keep its old entries.
  Item.Children.clear();
  Argument.beginArray();
  while (!Argument.atEnd()) {
    QDBusVariant Child;
    Argument >> Child;
    Item.Children.append(qdbus_cast<TDBusMenuLayoutItem>(Child.variant()));
  }
  Argument.endArray();
  Argument.endStructure();
  return Argument;
}

QDBusArgument& operator<<(QDBusArgument& Argument, const TDBusMenuItemProperties& Item)
{
  Argument.beginStructure();
  Argument << Item.Id << Item.Properties;
  Argument.endStructure();
  return Argument;
}

const QDBusArgument& operator>>(const QDBusArgument& Argument, TDBusMenuItemProperties& Item)
{
  Argument.beginStructure();
  Argument >> Item.Id >> Item.Properties;
  Argument.endStructure();
  return Argument;
}

QDBusArgument& operator<<(QDBusArgument& Argument, const TDBusMenuItemKeys& Item)
{
  Argument.beginStructure();
  Argument << Item.Id << Item.Names;
  Argument.endStructure();
  return Argument;
}

const QDBusArgument& operator>>(const QDBusArgument& Argument, TDBusMenuItemKeys& Item)
{
  Argument.beginStructure();
  Argument >> Item.Id >> Item.Names;
  Argument.endStructure();
  return Argument;
}

QDBusArgument& operator<<(QDBusArgument& Argument, const TDBusMenuEvent& Event)
{
  Argument.beginStructure();
  Argument << Event.Id << Event.EventId << Event.Data << Event.Timestamp;
  Argument.endStructure();
  return Argument;
}

const QDBusArgument& operator>>(const QDBusArgument& Argument, TDBusMenuEvent& Event)
{
  Argument.beginStructure();
  Argument >> Event.Id >> Event.EventId >> Event.Data >> Event.Timestamp;
  Argument.endStructure();
  return Argument;
}

void RegisterDBusMenuTypes()
{
  // The initialiser of a function-local static runs once, even when several threads call this.
  static const bool Registered = [] {
    qDBusRegisterMetaType<TDBusMenuLayoutItem>();
    qDBusRegisterMetaType<TDBusMenuItemProperties>();
    qDBusRegisterMetaType<TDBusMenuItemPropertiesList>();
    qDBusRegisterMetaType<TDBusMenuItemKeys>();
    qDBusRegisterMetaType<TDBusMenuItemKeysList>();
    qDBusRegisterMetaType<TDBusMenuEvent>();
    qDBusRegisterMetaType<TDBusMenuEventList>();
    return true;
  }();
  (void)Registered;
}

// Converts a Qt caption to a dbusmenu label. The Qt mnemonic '&' becomes '_', and a literal '_' is
// doubled. For example, "&Fichier_2" gives "_Fichier__2", "Tout && rien" gives "Tout & rien", and
// a final lone '&' is kept as it is.
QString DBusMenuLabel(const QString& Caption)
{
  QString Label;
  Label.reserve(Caption.size());
  for (qsizetype I = 0; I < Caption.size(); ++I) {
    const QChar C = Caption.at(I);
    if (C == QLatin1Char('_')) {
      Label += QStringLiteral("__");
    } else if (C == QLatin1Char('&') && I + 1 < Caption.size()) {
      // "&&" is a plain '&'; '&' before any other character marks it.
      ++I;
      Label += Caption.at(I) == QLatin1Char('&') ? QStringLiteral("&")
                                                  : QStringLiteral("_") + (Caption.at(I) == QLatin1Char('_')
                                                                               ? QStringLiteral("__")
                                                                               : QString(Caption.at(I)));
    } else {
      Label += C;
    }
  }
  return Label;
}

// FBus starts as an unconnected, unnamed connection, so nothing is registered until Export. Watch
// covers the whole submenu tree.
TQtDBusMenuExporter::TQtDBusMenuExporter(QMenu* Menu, QObject* Parent) : QObject(Parent), FMenu(Menu), FBus(QString())
{
  RegisterDBusMenuTypes();
  if (Menu != nullptr)
    Watch(Menu);
}

TQtDBusMenuExporter::~TQtDBusMenuExporter()
{
  Withdraw();
}

// Withdrawing first lets Export move the menu to a new bus or path. FPath is set only on success,
// so Withdraw after a failed export does nothing.
bool TQtDBusMenuExporter::Export(const QDBusConnection& Bus, const QString& Path)
{
  Withdraw();
  FBus = Bus;
  if (!FBus.registerObject(Path, this,
                           QDBusConnection::ExportScriptableSlots | QDBusConnection::ExportScriptableSignals |
                               QDBusConnection::ExportAllProperties))
    return false;
  FPath = Path;
  return true;
}

void TQtDBusMenuExporter::Withdraw()
{
  // An empty FPath means the menu is not exported.
  if (FPath.isEmpty())
    return;
  FBus.unregisterObject(FPath);
  FPath.clear();
}

QString TQtDBusMenuExporter::TextDirection() const
{
  return QGuiApplication::layoutDirection() == Qt::RightToLeft ? QStringLiteral("rtl") : QStringLiteral("ltr");
}

// Ids are handed out as actions are first seen, mostly while GetLayout walks the menu. The counter
// only grows, so an id is never reused. Destroying the action removes its id from every table.
int TQtDBusMenuExporter::IdOf(QAction* Action)
{
  const auto Found = FIds.constFind(Action);
  if (Found != FIds.constEnd())
    return *Found;
  const int Id = FNextId++;
  FIds.insert(Action, Id);
  FActions.insert(Id, Action);
  connect(Action, &QObject::destroyed, this, [this, Action, Id] {
    FIds.remove(Action);
    FActions.remove(Id);
    FSent.remove(Id);
    FChanged.remove(Id);
  });
  return Id;
}

QAction* TQtDBusMenuExporter::ActionOf(int Id) const
{
  // Id 0 is the root, not an action. FActions holds guarded pointers, so an action that is already
  // destroyed reads as null.
  return Id == 0 ? nullptr : FActions.value(Id).data();
}

bool TQtDBusMenuExporter::Known(int Id) const
{
  // The root is known only while there is a menu to export.
  return (Id == 0 && FMenu != nullptr) || ActionOf(Id) != nullptr;
}

QMenu* TQtDBusMenuExporter::MenuOf(int Id) const
{
  if (Id == 0)
    return FMenu;
  QAction* Action = ActionOf(Id);
  return Action != nullptr ? Action->menu() : nullptr;
}

// The root has only children-display. For an action, the full map is stored in FSent before the
// filter by Names, so SendChanges compares against everything that was published. A separator
// sends only visible and type.
QVariantMap TQtDBusMenuExporter::PropertiesOf(int Id, const QStringList& Names)
{
  QVariantMap All;
  if (Id == 0) {
    All.insert(QStringLiteral("children-display"), QStringLiteral("submenu"));
  } else if (QAction* Action = ActionOf(Id)) {
    All.insert(QStringLiteral("visible"), Action->isVisible());
    if (Action->isSeparator()) {
      All.insert(QStringLiteral("type"), QStringLiteral("separator"));
    } else {
      All.insert(QStringLiteral("label"), DBusMenuLabel(Action->text()));
      All.insert(QStringLiteral("enabled"), Action->isEnabled());
      if (Action->isCheckable()) {
        // A checkable action in an exclusive group is a radio item; any other checkable action is
        // a checkmark.
        const bool Radio = Action->actionGroup() != nullptr && Action->actionGroup()->isExclusive();
        All.insert(QStringLiteral("toggle-type"), Radio ? QStringLiteral("radio") : QStringLiteral("checkmark"));
        All.insert(QStringLiteral("toggle-state"), Action->isChecked() ? 1 : 0);
      }
      if (Action->menu() != nullptr)
        All.insert(QStringLiteral("children-display"), QStringLiteral("submenu"));
    }
    FSent.insert(Id, All);
  }
  // An empty Names list asks for every property. Names the entry lacks are left out without an
  // error.
  if (Names.isEmpty())
    return All;
  QVariantMap Asked;
  for (const QString& Name : Names)
    if (All.contains(Name))
      Asked.insert(Name, All.value(Name));
  return Asked;
}

TDBusMenuLayoutItem TQtDBusMenuExporter::LayoutOf(int Id, int Depth, const QStringList& Names)
{
  TDBusMenuLayoutItem Item;
  Item.Id = Id;
  Item.Properties = PropertiesOf(Id, Names);
  QMenu* Menu = MenuOf(Id);
  // A depth of 0 stops here, and a negative depth stays -1, which means unlimited. Depth 1 from
  // the root gives the root and its entries, without their children.
  if (Depth == 0 || Menu == nullptr)
    return Item;
  for (QAction* Child : Menu->actions())
    Item.Children.append(LayoutOf(IdOf(Child), Depth < 0 ? -1 : Depth - 1, Names));
  return Item;
}

void TQtDBusMenuExporter::Watch(QMenu* Menu)
{
  // The filter goes on every submenu, because additions and removals are reported on the menu that
  // changed.
  Menu->installEventFilter(this);
  for (QAction* Action : Menu->actions())
    if (Action->menu() != nullptr)
      Watch(Action->menu());
}

void TQtDBusMenuExporter::RefuseId(int Id)
{
  // Only a call made over D-Bus gets an error reply; a local call just gets the fallback value.
  if (calledFromDBus())
    sendErrorReply(QDBusError::InvalidArgs, QStringLiteral("Aucune entrée de menu n'a l'identifiant %1").arg(Id));
}

uint TQtDBusMenuExporter::GetLayout(int ParentId, int RecursionDepth, const QStringList& PropertyNames,
                                    TDBusMenuLayoutItem& Layout)
{
  // An unknown parent leaves Layout untouched, but the current revision is still answered.
  if (!Known(ParentId)) {
    RefuseId(ParentId);
    return FRevision;
  }
  Layout = LayoutOf(ParentId, RecursionDepth, PropertyNames);
  return FRevision;
}

QList<TDBusMenuItemProperties> TQtDBusMenuExporter::GetGroupProperties(const QList<int>& Ids,
                                                                    const QStringList& PropertyNames)
{
  TDBusMenuItemPropertiesList Found;
  // Unknown ids are skipped without an error.
  for (const int Id : Ids)
    if (Known(Id))
      Found.append({Id, PropertiesOf(Id, PropertyNames)});
  return Found;
}

QDBusVariant TQtDBusMenuExporter::GetProperty(int Id, const QString& Name)
{
  if (!Known(Id)) {
    RefuseId(Id);
    // A value is returned even after an error reply, because the method must answer one.
    return QDBusVariant(QVariant(QString()));
  }
  const QVariantMap Properties = PropertiesOf(Id, {Name});
  if (!Properties.contains(Name)) {
    if (calledFromDBus())
      sendErrorReply(QDBusError::InvalidArgs, QStringLiteral("L'entrée %1 n'a pas la propriété %2").arg(Id).arg(Name));
    return QDBusVariant(QVariant(QString()));
  }
  return QDBusVariant(Properties.value(Name));
}

bool TQtDBusMenuExporter::Click(int Id)
{
  QAction* Action = ActionOf(Id);
  // Submenus, separators, and disabled or hidden entries cannot be clicked.
  if (Action == nullptr || Action->menu() != nullptr || Action->isSeparator() || !Action->isEnabled() ||
      !Action->isVisible())
    return false;
  // The action is triggered on a later turn of the event loop, so the D-Bus call returns before
  // the action's handler runs.
  QMetaObject::invokeMethod(
      this,
      [Target = QPointer<QAction>(Action)] {
        // The entry may have gone, or been disabled, since the click was taken.
        if (Target != nullptr && Target->isEnabled())
          Target->trigger();
      },
      Qt::QueuedConnection);
  return true;
}

void TQtDBusMenuExporter::Event(int Id, const QString& EventId, const QDBusVariant&, uint)
{
  if (!Known(Id)) {
    RefuseId(Id);
    return;
  }
  // Other event ids, such as "closed" or "hovered", are accepted and ignored.
  if (EventId == QLatin1String("clicked"))
    Click(Id);
  else if (EventId == QLatin1String("opened"))
    AboutToShow(Id);
}

QList<int> TQtDBusMenuExporter::EventGroup(const QList<TDBusMenuEvent>& Events)
{
  QList<int> Unknown;
  // Only "clicked" events are acted on in a group; unknown ids are returned to the caller.
  for (const TDBusMenuEvent& Each : Events) {
    if (!Known(Each.Id))
      Unknown.append(Each.Id);
    else if (Each.EventId == QLatin1String("clicked"))
      Click(Each.Id);
  }
  // An error reply is sent only when a non-empty group names no known entry at all.
  if (!Events.isEmpty() && Unknown.size() == Events.size() && calledFromDBus())
    sendErrorReply(QDBusError::InvalidArgs, QStringLiteral("Aucune des entrées de menu n'existe"));
  return Unknown;
}

bool TQtDBusMenuExporter::AboutToShow(int Id)
{
  if (!Known(Id)) {
    RefuseId(Id);
    return false;
  }
  // A menu filled as it opens fills itself now; the changes go out as LayoutUpdated.
  if (QMenu* Menu = MenuOf(Id))
    emit Menu->aboutToShow();
  // False tells the host that no layout update is needed now; changes made by aboutToShow reach it
  // through LayoutUpdated.
  return false;
}

QList<int> TQtDBusMenuExporter::AboutToShowGroup(const QList<int>& Ids, QList<int>& IdErrors)
{
  for (const int Id : Ids) {
    if (!Known(Id))
      IdErrors.append(Id);
    else if (QMenu* Menu = MenuOf(Id))
      emit Menu->aboutToShow();
  }
  // The list of ids to refresh is always empty; unknown ids go to IdErrors.
  return {};
}

bool TQtDBusMenuExporter::eventFilter(QObject* Watched, QEvent* Event)
{
  const QEvent::Type Type = Event->type();
  // Every event is passed on (the filter answers false); the menu's own handling is never
  // replaced.
  if (Type != QEvent::ActionAdded && Type != QEvent::ActionRemoved && Type != QEvent::ActionChanged)
    return false;
  QAction* Action = static_cast<QActionEvent*>(Event)->action();
  if (Type == QEvent::ActionChanged) {
    const auto Found = FIds.constFind(Action);
    // Only entries that already have an id are recorded, because an unpublished entry has nothing
    // to update.
    if (Found != FIds.constEnd())
      FChanged.insert(*Found);
  } else {
    if (Type == QEvent::ActionAdded && Action->menu() != nullptr)
      Watch(Action->menu());
    auto* Menu = qobject_cast<QMenu*>(Watched);
    // The changed menu is recorded by its id; the root, or a watched object that is not a menu, is
    // recorded as 0.
    FChangedMenus.insert(Menu == nullptr || Menu == FMenu ? 0 : IdOf(Menu->menuAction()));
  }
  Gather();
  return false;
}

void TQtDBusMenuExporter::Gather()
{
  // Events from one turn of the loop are merged: adding five actions in a row leads to a single
  // SendChanges.
  if (FPending)
    return;
  FPending = true;
  QMetaObject::invokeMethod(this, &TQtDBusMenuExporter::SendChanges, Qt::QueuedConnection);
}

void TQtDBusMenuExporter::SendChanges()
{
  // Cleared first, so a change made while signals are being sent schedules another round.
  FPending = false;
  if (!FChangedMenus.isEmpty()) {
    ++FRevision;
    // One changed menu is reported by its own id. Two or more are reported as 0, so the host
    // reloads the whole tree.
    const int Parent = FChangedMenus.size() == 1 ? *FChangedMenus.constBegin() : 0;
    FChangedMenus.clear();
    emit LayoutUpdated(FRevision, Parent);
  }
  TDBusMenuItemPropertiesList Updated;
  TDBusMenuItemKeysList Removed;
  // The set is swapped out before the loop, so changes that arrive during it are kept for the next
  // round.
  const QSet<int> Changed = std::exchange(FChanged, {});
  for (const int Id : Changed) {
    // An entry never published has nothing to update.
    const auto Sent = FSent.constFind(Id);
    if (Sent == FSent.constEnd() || ActionOf(Id) == nullptr)
      continue;
    const QVariantMap Before = *Sent;
    // PropertiesOf also stores Now in FSent, so the next comparison starts from what this round
    // sends.
    const QVariantMap Now = PropertiesOf(Id);
    QVariantMap Differ;
    for (auto It = Now.constBegin(); It != Now.constEnd(); ++It)
      if (!Before.contains(It.key()) || Before.value(It.key()) != It.value())
        Differ.insert(It.key(), It.value());
    // Keys that have disappeared are listed as removed, for example toggle-type after an action
    // stops being checkable.
    QStringList Gone;
    for (auto It = Before.constBegin(); It != Before.constEnd(); ++It)
      if (!Now.contains(It.key()))
        Gone.append(It.key());
    if (!Differ.isEmpty())
      Updated.append({Id, Differ});
    if (!Gone.isEmpty())
      Removed.append({Id, Gone});
  }
  if (!Updated.isEmpty() || !Removed.isEmpty())
    emit ItemsPropertiesUpdated(Updated, Removed);
}
