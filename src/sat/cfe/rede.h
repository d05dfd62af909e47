#pragma once
// The SAT device's network settings: interface, wireless security, LAN address and proxy. The
// status query writes what the device reports into them; nothing here is sent to the device.

#include <string>
#include <string_view>

enum class TTipoInterface : std::uint8_t { infETHE, infWIFI };
enum class TSegSemFio : std::uint8_t { segNONE, segWEP, segWPA, segWPA2, segWPA_PERSONAL, segWPA_ENTERPRISE };
enum class TTipoLan : std::uint8_t { lanDHCP, lanPPPoE, lanIPFIX };

// "DHCP", "PPPoE", "IPFIX" in any letter case; anything else gives lanDHCP with ok false.
TTipoLan StrToTipoLan(bool &ok, std::string_view s);

class TRede {
public:
    TTipoInterface tipoInter = TTipoInterface::infETHE;
    std::string SSID;
    TSegSemFio seg = TSegSemFio::segNONE;
    std::string codigo;
    TTipoLan tipoLan = TTipoLan::lanDHCP;
    std::string lanIP, lanMask, lanGW, lanDNS1, lanDNS2;
    std::string usuario, senha;
    // 0 no proxy, 1 proxy with configuration, 2 transparent proxy.
    int proxy = 0;
    std::string proxy_ip;
    int proxy_porta = 0;
    std::string proxy_user, proxy_senha;

    void Clear() { *this = TRede(); }
};
