#include "cli/win32/SerialPortRegistry.h"

#include <windows.h>

#include <cfgmgr32.h>
#include <setupapi.h>

#include <string>

namespace vxf::cli {

namespace {

// Device Manager's Ports (COM & LPT) class (GUID_DEVCLASS_PORTS), here so that no library of GUIDs
// need be linked for it.
constexpr GUID kPortsClass = {0x4d36e978, 0xe325, 0x11ce, {0xbf, 0xc1, 0x08, 0x00, 0x2b, 0xe1, 0x03, 0x18}};

std::string Narrow(const wchar_t* wide) {
  int size = ::WideCharToMultiByte(CP_ACP, 0, wide, -1, nullptr, 0, nullptr, nullptr);
  if (size <= 1) return {};
  std::string text(static_cast<std::size_t>(size), '\0');
  ::WideCharToMultiByte(CP_ACP, 0, wide, -1, text.data(), size, nullptr, nullptr);
  text.resize(static_cast<std::size_t>(size - 1));
  return text;
}

// A registry value as text, when it is a string; the value need not end with its terminator.
std::string StringValue(HKEY key, const wchar_t* name) {
  wchar_t value[512];
  DWORD type = 0, size = sizeof value - sizeof(wchar_t);
  if (::RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(value), &size) != ERROR_SUCCESS ||
      type != REG_SZ)
    return {};
  value[size / sizeof(wchar_t)] = L'\0';
  return Narrow(value);
}

// SERIALCOMM names each port's kernel device and holds the port's name as its value.
std::vector<SystemSerialPort> RegistryPorts() {
  std::vector<SystemSerialPort> ports;
  HKEY key = nullptr;
  if (::RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"HARDWARE\\DEVICEMAP\\SERIALCOMM", 0, KEY_QUERY_VALUE, &key) !=
      ERROR_SUCCESS)
    return ports;
  for (DWORD index = 0;; ++index) {
    wchar_t device[256];
    wchar_t name[256];
    DWORD deviceLength = 256, nameSize = sizeof name - sizeof(wchar_t), type = 0;
    LONG result =
        ::RegEnumValueW(key, index, device, &deviceLength, nullptr, &type, reinterpret_cast<BYTE*>(name), &nameSize);
    if (result == ERROR_MORE_DATA) continue;  // no port has such a name
    if (result != ERROR_SUCCESS) break;
    if (type != REG_SZ) continue;
    name[nameSize / sizeof(wchar_t)] = L'\0';
    SystemSerialPort port;
    port.kernelDevice = Narrow(device);
    port.name = Narrow(name);
    if (!port.name.empty()) ports.push_back(std::move(port));
  }
  ::RegCloseKey(key);
  return ports;
}

std::string DeviceProperty(HDEVINFO set, SP_DEVINFO_DATA& device, DWORD property) {
  wchar_t value[512] = {};  // the last stays the terminator, whatever the property holds
  DWORD type = 0;
  if (!::SetupDiGetDeviceRegistryPropertyW(set, &device, property, &type, reinterpret_cast<BYTE*>(value),
                                           sizeof value - sizeof(wchar_t), nullptr) ||
      type != REG_SZ)
    return {};
  return Narrow(value);
}

std::string ParentInstanceId(DEVINST device) {
  DEVINST parent = 0;
  wchar_t id[MAX_DEVICE_ID_LEN + 1];
  if (::CM_Get_Parent(&parent, device, 0) != CR_SUCCESS ||
      ::CM_Get_Device_IDW(parent, id, MAX_DEVICE_ID_LEN + 1, 0) != CR_SUCCESS)
    return {};
  return Narrow(id);
}

// The present devices of the Ports class, each with the port name its driver keeps in the
// device's registry key ("PortName").
std::vector<SystemSerialPort> DevicePorts() {
  std::vector<SystemSerialPort> ports;
  HDEVINFO set = ::SetupDiGetClassDevsW(&kPortsClass, nullptr, nullptr, DIGCF_PRESENT);
  if (set == INVALID_HANDLE_VALUE) return ports;
  SP_DEVINFO_DATA device{};
  device.cbSize = sizeof device;
  for (DWORD index = 0; ::SetupDiEnumDeviceInfo(set, index, &device); ++index) {
    SystemSerialPort port;
    HKEY key = ::SetupDiOpenDevRegKey(set, &device, DICS_FLAG_GLOBAL, 0, DIREG_DEV, KEY_QUERY_VALUE);
    if (key == INVALID_HANDLE_VALUE) continue;
    port.name = StringValue(key, L"PortName");
    ::RegCloseKey(key);
    if (port.name.empty()) continue;
    port.friendlyName = DeviceProperty(set, device, SPDRP_FRIENDLYNAME);
    wchar_t id[MAX_DEVICE_ID_LEN + 1];
    if (::SetupDiGetDeviceInstanceIdW(set, &device, id, MAX_DEVICE_ID_LEN + 1, nullptr)) port.instanceId = Narrow(id);
    port.parentInstanceId = ParentInstanceId(device.DevInst);
    ports.push_back(std::move(port));
  }
  ::SetupDiDestroyDeviceInfoList(set);
  return ports;
}

}  // namespace

std::vector<SystemSerialPort> FindSystemSerialPorts() { return JoinSystemPorts(RegistryPorts(), DevicePorts()); }

}  // namespace vxf::cli
