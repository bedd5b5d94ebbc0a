// SPDX-License-Identifier: GPL-3.0-or-later
#include "desktop/qt/widgets/TGridModel.h"

#include "desktop/qt/widgets/QtValues.h"

TGridModel::TGridModel(const TStringGrid& Grid, QObject* Parent)
    : QAbstractTableModel(Parent), FGrid(Grid), FRevision(Grid.Revision()), FRows(Grid.RowCount())
{
}

int TGridModel::rowCount(const QModelIndex& Parent) const
{
  // Grid row 0 is the header, so the table has one row fewer; a grid with no rows, or a valid
  // parent in this flat table, gives 0.
  return Parent.isValid() || FRows < 1 ? 0 : FRows - 1;
}

int TGridModel::columnCount(const QModelIndex& Parent) const
{
  return Parent.isValid() ? 0 : FGrid.ColCount();
}

QVariant TGridModel::data(const QModelIndex& Index, int Role) const
{
  if (Role != Qt::DisplayRole || !Index.isValid())
    return {};
  // Model row 0 reads grid row 1, past the header.
  return ToQString(FGrid.Cell(Index.column(), Index.row() + 1));
}

QVariant TGridModel::headerData(int Section, Qt::Orientation Orientation, int Role) const
{
  if (Role != Qt::DisplayRole || Orientation != Qt::Horizontal)
    return {};
  return ToQString(FGrid.Cell(Section, 0));
}

bool TGridModel::Refresh()
{
  if (FGrid.Revision() == FRevision)
    return false;
  FRevision = FGrid.Revision();
  // A changed row count needs a full reset, since FRows is what rowCount reports; otherwise every
  // body cell and header is announced as changed.
  if (FGrid.RowCount() != FRows) {
    beginResetModel();
    FRows = FGrid.RowCount();
    endResetModel();
  } else {
    // With only the header row there is no body cell to name.
    if (FRows > 1)
      emit dataChanged(index(0, 0), index(FRows - 2, FGrid.ColCount() - 1), {Qt::DisplayRole});
    emit headerDataChanged(Qt::Horizontal, 0, FGrid.ColCount() - 1);
  }
  return true;
}
