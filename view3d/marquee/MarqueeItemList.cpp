/*
 * Gives the list's destructor its single out-of-line definition.
 */
#include "view3d/marquee/MarqueeItemList.h"

// Adds no cleanup; deleting the items falls to the base.
CMarqueeItemList::~CMarqueeItemList() = default;
