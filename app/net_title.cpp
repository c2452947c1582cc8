/*
 * Takes the title screen through the choice of a network role and hands the result to the host.
 * While the player chooses, the state lives in hosting_ (empty for local, true for host, false for
 * join), the address box and netPlan_. ReadNetAddress turns these into the host's TNetRole, and
 * ShowNetRole goes the other way, filling them from a role that is already there. The seats screen
 * reports through SetNetSeatPlan, and DrawNetTitle paints what hosting_ and the plan say.
 */
#include "app/net_title.h"

#include <algorithm>
#include <cstdio>

#include "app/net_seats_screen.h"
#include "app/screens.h"
#include "app/title_screen.h"
#include "net/endpoint.h"
#include "net/enet_link.h"
#include "net/net_errors.h"
#include "platform/warnings.h"
#include "texts/texts.h"

namespace bb {

void SetUpNetAddress(TEdit& box, TControlSet& controls) {
  box.Bounds = kNetAddressBounds;
  box.TabOrder = 6;
  box.Visible = false;
  controls.Add(box);
}

namespace {

// The address box's text for a role: the port to host on, or HOST:PORT to join.
std::string AddressText(const TNetRole& role) {
  // ReadNetAddress compares the box with this same text to tell whether it was edited, so both
  // uses must keep one format.
  if (role.Hosting) return std::to_string(role.Port);
  return role.Address + ":" + std::to_string(role.Port);
}

}  // namespace

void TTitleScreen::ShowNetRole() {
  const std::optional<TNetRole>& role = host_.NetRole();
  if (!role) return;
  hosting_ = role->Hosting;
  netPlan_ = role->SeatPlan;
  parts_.NetAddress.Visible = true;
  parts_.NetAddress.Text = AddressText(*role);
}

// The empty state turns to true, true to false, and false back to empty. Hosting starts with the
// default port in the box, joining with an empty box.
void TTitleScreen::CycleNetRole() {
  if (!hosting_)
    hosting_ = true;
  else if (*hosting_)
    hosting_ = false;
  else
    hosting_.reset();
  TEdit& address = parts_.NetAddress;
  address.Visible = hosting_.has_value();
  address.Text = hosting_ && *hosting_ ? std::to_string(net::kDefaultPort) : "";
  if (hosting_) {
    address.SetFocus();
    address.SelectAll();
  } else {
    // Dropped here because ReadNetAddress returns at once for a local game and would leave the
    // earlier role in force.
    host_.NetRole().reset();
    parts_.Controls.SetFocus(&parts_.Edit1);
  }
}

void TTitleScreen::OpenNetSeats() {
  if (!hosting_ || !*hosting_) return;
  host_.PushScreen(std::make_unique<TNetSeatsScreen>(host_, parts_, *this));
}

// The plan is kept even while the host has no role yet; ReadNetAddress then puts it into the role
// it makes. A joining role is left alone.
void TTitleScreen::SetNetSeatPlan(const TNetSeatPlan& plan) {
  netPlan_ = plan;
  if (std::optional<TNetRole>& role = host_.NetRole(); role && role->Hosting)
    role->SeatPlan = netPlan_;
}

// The first two seats count whatever the plan says. With four seats offered, nobody in the third
// and the computer in the fourth, the result is 2 + 0 + 1 = 3.
int32_t TTitleScreen::HostedSeats() const {
  const size_t offered =
      size_t(std::clamp<int32_t>(host_.LevelSeats(parts_.ComboBox1.Text()), 2, kMaxPlanSeats));
  int32_t seats = 2;
  for (size_t seat = 2; seat < offered; ++seat)
    seats += netPlan_.Seats[seat].Who == TNetSeatChoice::TWho::Nobody ? 0 : 1;
  return seats;
}

bool TTitleScreen::ReadNetAddress() {
  if (!hosting_) return true;
  // A reference to the host's own role: the assignments below put the new role in force.
  std::optional<TNetRole>& role = host_.NetRole();
  // The role from the command line, its box as it was given: nothing to read again.
  if (role && role->Hosting == *hosting_ && parts_.NetAddress.Text == AddressText(*role)) {
    if (role->Hosting) role->SeatPlan = netPlan_;
    return true;
  }
  // The record path is not in the box, so it is carried over from the role being replaced.
  const std::filesystem::path record = role ? role->Record : "";
  try {
    if (*hosting_) {
      // The port is parsed before the assignment takes place, so a text that throws leaves the
      // former role as it was.
      role = TNetRole{true, "", net::ParsePort(parts_.NetAddress.Text), record, netPlan_};
    } else {
      const net::TEndpoint endpoint = net::ParseEndpoint(parts_.NetAddress.Text, net::kDefaultPort);
      role = TNetRole{false, endpoint.Host, endpoint.Port, record};
    }
    return true;
  } catch (const ENetError& error) {
    Warn(TWarnTag::Network, error.what());
    host_.ShowInformation(
        Text(*hosting_ ? TTextId::NetBadPort : TTextId::NetBadAddress, {parts_.NetAddress.Text}));
    if (parts_.NetAddress.CanFocus()) parts_.NetAddress.SetFocus();
    return false;
  }
}

void TTitleScreen::DrawNetTitle() {
  TTextCanvas& canvas = parts_.DXDraw.Canvas();
  if (hosting_) {
    canvas.Brush.Style = TBrushStyle::Clear;
    canvas.Font = TFont{};
    canvas.Font.Color = clBlack;
    canvas.TextOut(10, kNetAddressBounds.Top + 3,
                   Text(*hosting_ ? TTextId::NetHostRole : TTextId::NetJoinRole));
    // The host plays player one, the joiner player two.
    const std::string side(Text(*hosting_ ? TTextId::NetThisSideOne : TTextId::NetThisSideTwo));
    canvas.TextOut(kNetAddressBounds.Right + 8, kNetAddressBounds.Top + 3, side);
    // More seats than the two of the original game are told beside it.
    const int32_t seats = *hosting_ ? HostedSeats() : kMinSeats;
    // The count stands 8 pixels after the side's text, which itself starts 8 pixels right of the
    // box: hence 16 plus the text's width.
    if (seats > kMinSeats)
      canvas.TextOut(kNetAddressBounds.Right + 16 + canvas.TextExtent(side).X,
                     kNetAddressBounds.Top + 3,
                     Text(TTextId::NetSeatCount, {std::to_string(seats)}));
    canvas.Release();
  }
  if (!host_.NetStatus().empty()) DrawNetStatus(canvas, host_.NetStatus());
}

}  // namespace bb
