/*
 * Lets the title screen switch between local play, hosting and joining, with titleHosting_ as the
 * shared state: empty, true or false. CycleNetRole steps it and shows or hides the address box,
 * ReadNetAddress turns the box's text into options_.Net, and DrawNetTitle labels the box.
 */
#include "app/net_title.h"

#include "app/form_main.h"
#include "app/screens.h"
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

void TFormMain::CycleNetRole() {
  if (!titleHosting_)
    titleHosting_ = true;
  else if (*titleHosting_)
    titleHosting_ = false;
  else
    titleHosting_.reset();
  NetAddress.Visible = titleHosting_.has_value();
  NetAddress.Text = titleHosting_ && *titleHosting_ ? std::to_string(net::kDefaultPort) : "";
  if (titleHosting_) {
    NetAddress.SetFocus();
    NetAddress.SelectAll();
  } else {
    // Back at local play, a role read earlier must not linger, and the focus has to leave the box
    // that was just hidden.
    options_.Net.reset();
    Controls.SetFocus(&Edit1);
  }
  eventsSinceFrame_ = true;
}

bool TFormMain::ReadNetAddress() {
  // The record path is saved first because both branches below replace options_.Net as a whole.
  const std::filesystem::path record = options_.Net ? options_.Net->Record : "";
  try {
    if (*titleHosting_) {
      options_.Net = TNetRole{true, "", net::ParsePort(NetAddress.Text), record};
    } else {
      const net::TEndpoint endpoint = net::ParseEndpoint(NetAddress.Text, net::kDefaultPort);
      options_.Net = TNetRole{false, endpoint.Host, endpoint.Port, record};
    }
    return true;
  } catch (const ENetError& error) {
    ShowInformation(error.what());
    if (NetAddress.CanFocus()) NetAddress.SetFocus();
    return false;
  }
}

void TFormMain::DrawNetTitle() {
  TTextCanvas& canvas = DXDraw.Canvas();
  if (titleHosting_) {
    canvas.Brush.Style = TBrushStyle::Clear;
    canvas.Font = TFont{};
    canvas.Font.Color = clBlack;
    canvas.TextOut(10, kNetAddressBounds.Top + 3,
                   *titleHosting_ ? "联网主机 端口 (F5)" : "加入联网 地址 (F5)");
    canvas.Release();
  }
  if (!netStatus_.empty()) DrawNetStatus(canvas, netStatus_);
}

}  // namespace bb
