/*
 * Answers the init and send messages with one log line each and keeps no state, so the two can
 * arrive in either order.
 */
#include "glue/ad_brix_rm_ios_code.h"

#include "platform/game_object.h"
#include "platform/world.h"

namespace escape {

std::span<const Method> AdBrixRmiOSCode::methods() const {
  static constexpr Method table[] = {ESCAPE_METHOD(AdBrixRmiOSCode, init), ESCAPE_METHOD(AdBrixRmiOSCode, send)};
  return table;
}

void AdBrixRmiOSCode::init() { world().log().write("### adbrix rm init!"); }

void AdBrixRmiOSCode::send() { world().log().write("### adbrix rm send!"); }

}  // namespace escape
