package android.content;

import android.net.Uri;
import java.util.HashMap;
import java.util.Map;

public class Intent {
    public static final String ACTION_VIEW = "android.intent.action.VIEW";
    public static final String ACTION_SEND = "android.intent.action.SEND";
    public static final String ACTION_CHOOSER = "android.intent.action.CHOOSER";
    public static final String EXTRA_TEXT = "android.intent.extra.TEXT";
    public static final String EXTRA_INTENT = "android.intent.extra.INTENT";
    public static final String EXTRA_TITLE = "android.intent.extra.TITLE";

    private final String action;
    private final Uri data;
    private String type;
    private final Map<String, Object> extras = new HashMap<>();

    public Intent(String action) { this(action, null); }

    public Intent(String action, Uri data) {
        this.action = action;
        this.data = data;
    }

    public static Intent createChooser(Intent target, CharSequence title) {
        Intent chooser = new Intent(ACTION_CHOOSER);
        chooser.extras.put(EXTRA_INTENT, target);
        chooser.extras.put(EXTRA_TITLE, title.toString());
        return chooser;
    }

    public Intent setType(String type) {
        this.type = type;
        return this;
    }

    public Intent putExtra(String name, String value) {
        extras.put(name, value);
        return this;
    }

    public String getAction() { return action; }

    public Uri getData() { return data; }

    public String getType() { return type; }

    public Object getExtra(String name) { return extras.get(name); }

    /** "action data type extras" on one line, for tests. */
    @Override
    public String toString() {
        StringBuilder text = new StringBuilder(action);
        if (data != null) text.append(' ').append(data);
        if (type != null) text.append(" type=").append(type);
        for (String key : new java.util.TreeSet<>(extras.keySet()))
            text.append(' ')
                .append(key.substring(key.lastIndexOf('.') + 1))
                .append("=[")
                .append(extras.get(key))
                .append(']');
        return text.toString();
    }
}
