#pragma once

#include "pages/orders/order_icons.h"

namespace create_order_icons = order_icons;
