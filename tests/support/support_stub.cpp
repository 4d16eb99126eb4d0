// Keeps the test support library non-empty while its folder fills up.
namespace bw_test_support_anchor {}
