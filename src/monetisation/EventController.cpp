/*
 * Registers a component whose type description and focus handler are both empty.
 */
#include "monetisation/EventController.h"

#include "platform/core/TypeBuilder.h"

ENG_REGISTER_COMPONENT(EventController, "EventController");
