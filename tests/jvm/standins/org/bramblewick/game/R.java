package org.bramblewick.game;

/**
 * What the Android build makes of the app's res/ folder, as far as the activity uses it: the
 * ids of its strings. Context.getString here reads them from the real res/values/strings.xml.
 */
public final class R {
    private R() {}

    public static final class string {
        private string() {}

        public static final int app_name = 0x7f0a0000;
        public static final int exit_title = 0x7f0a0001;
        public static final int exit_question = 0x7f0a0002;
        public static final int exit_yes = 0x7f0a0003;
        public static final int exit_no = 0x7f0a0004;
        public static final int share_title = 0x7f0a0005;
        public static final int gate_title = 0x7f0a0006;
        public static final int gate_instruction = 0x7f0a0007;
        public static final int gate_ok = 0x7f0a0008;
        public static final int gate_cancel = 0x7f0a0009;
    }
}
