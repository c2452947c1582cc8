#include "app/net_title.h"

#include "app/screens.h"
#include "app/title_screen.h"
#include "net/endpoint.h"
#include "net/enet_link.h"
#include "net/net_errors.h"

namespace bb {

void SetUpNetAddress(TEdit& box, TControlSet& controls) {
  box.Bounds = kNetAddressBounds;
  box.TabOrder = 6;
  box.Visible = false;
  controls.Add(box);
}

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
    host_.NetRole().reset();
    parts_.Controls.SetFocus(&parts_.Edit1);
  }
}

bool TTitleScreen::ReadNetAddress() {
  if (!hosting_) return true;
  std::optional<TNetRole>& role = host_.NetRole();
  const std::filesystem::path record = role ? role->Record : "";
  try {
    if (*hosting_) {
      role = TNetRole{true, "", net::ParsePort(parts_.NetAddress.Text), record};
    } else {
      const net::TEndpoint endpoint = net::ParseEndpoint(parts_.NetAddress.Text, net::kDefaultPort);
      role = TNetRole{false, endpoint.Host, endpoint.Port, record};
    }
    return true;
  } catch (const ENetError& error) {
    host_.ShowInformation(error.what());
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
                   *hosting_ ? "联网主机 端口 (F5)" : "加入联网 地址 (F5)");
    canvas.Release();
  }
  if (!host_.NetStatus().empty()) DrawNetStatus(canvas, host_.NetStatus());
}

}  // namespace bb
