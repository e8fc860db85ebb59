// The names under which the library exports the members that the loading
// tests look up, as the C++ ABI this test is built with spells them: a host
// finds them by these names, so a build whose ABI differs from the host's
// fails here.
#pragma once

#if defined(_MSC_VER)
// Microsoft's ABI (its compiler, or clang targeting *-windows-msvc).
namespace member_names {
constexpr char kGpDesc[] = "?gpDesc@ZoGiXmlDrawStream@@2PEAVZoRxClass@@EA";
constexpr char kConstructor[] = "??0ZoGiXmlDrawStream@@QEAA@XZ";
constexpr char kDestructor[] = "??1ZoGiXmlDrawStream@@UEAA@XZ";
constexpr char kSetXmlString[] = "?setXmlString@ZoGiXmlDrawStream@@QEAAXPEBD@Z";
constexpr char kGetIdNameByGsMarker[] = "?getIdNameByGsMarker@ZoGiXmlDrawStream@@QEBAPEBD_J@Z";
}  // namespace member_names
#else
// The Itanium ABI (g++ and clang on Linux, mingw-w64).
namespace member_names {
constexpr char kGpDesc[] = "_ZN17ZoGiXmlDrawStream6gpDescE";
constexpr char kConstructor[] = "_ZN17ZoGiXmlDrawStreamC1Ev";
constexpr char kDestructor[] = "_ZN17ZoGiXmlDrawStreamD1Ev";
constexpr char kSetXmlString[] = "_ZN17ZoGiXmlDrawStream12setXmlStringEPKc";
#  if defined(_WIN32)
// std::int64_t is long long here, long on 64-bit ELF systems.
constexpr char kGetIdNameByGsMarker[] = "_ZNK17ZoGiXmlDrawStream19getIdNameByGsMarkerEx";
#  else
constexpr char kGetIdNameByGsMarker[] = "_ZNK17ZoGiXmlDrawStream19getIdNameByGsMarkerEl";
#  endif
}  // namespace member_names
#endif
