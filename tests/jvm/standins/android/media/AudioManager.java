package android.media;

public class AudioManager {
    public static final int STREAM_MUSIC = 3;
    public static final int AUDIOFOCUS_GAIN = 1;
    public static final int AUDIOFOCUS_REQUEST_GRANTED = 1;

    public interface OnAudioFocusChangeListener {
        void onAudioFocusChange(int focusChange);
    }

    /** Whether the activity holds the audio focus now. */
    public boolean focusHeld;

    public int requestAudioFocus(OnAudioFocusChangeListener listener, int stream, int gain) {
        focusHeld = listener != null && stream == STREAM_MUSIC && gain == AUDIOFOCUS_GAIN;
        return AUDIOFOCUS_REQUEST_GRANTED;
    }

    public int abandonAudioFocus(OnAudioFocusChangeListener listener) {
        focusHeld = false;
        return AUDIOFOCUS_REQUEST_GRANTED;
    }
}
