// The dialogs that change a portfolio's holdings: buying (DEPOT_PAPIER_KAUFEN), selling
// (DEPOT_PAPIER_VERKAUFEN with the result DEPOT_VERKAUFERLOES) and editing (DEPOT_EDIT). Each
// stores its change in the holdings file when the user confirms it; the window reloads after.
#pragma once

#include <cstdint>

#include "store/core/data_home.h"

class QWidget;

namespace tresolin {

// index -1 records a new purchase; otherwise holding `index` is changed. Returns the dialog result.
int RunPurchaseDialog(QWidget* parent, const DataHome& home, std::uint32_t depot, int index);
int RunSaleDialog(QWidget* parent, const DataHome& home, std::uint32_t depot);
int RunEditDialog(QWidget* parent, const DataHome& home, std::uint32_t depot);

}  // namespace tresolin
