// Meant for other features: the billing periods a node or a net's default can have, 1, 2, 3, 6
// or 12 months, which the node form and the net settings offer as choices 1 to 5.
#pragma once

namespace billing {

// The choice of a stored period in months: any other stored value fills choice 1.
int PeriodChoice(float months);
// The months of a choice: any other choice stores 1 month.
float PeriodMonths(int choice);

}  // namespace billing
